// The lines given with -:. Every input's pass takes them first, before the
// input's own lines, so they are a source of lines of their own: the loop
// takes one at a time and learns when the last one has gone.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CommandLineSource {
    const std::vector<std::string>* lines = nullptr;  // the run's settings own them
    std::size_t next = 0;
    bool just_ended = false;  // the last was taken; the input after them is announced anew

    bool pending() const { return lines && next < lines->size(); }
    std::string_view take() {
        const std::string& line = (*lines)[next++];
        if (next == lines->size()) just_ended = true;
        return line;
    }
};
