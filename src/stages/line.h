// The current line of the line loop. It starts as a view into the reader's
// buffer (or a -: value) and is copied into `own` only when a stage edits it;
// `own` keeps its capacity from line to line.
#pragma once
#include <string>
#include <string_view>

enum class Pass { Keep, Drop };

struct Line {
    std::string_view src;
    std::string own;
    bool owned = false;

    std::string_view text() const { return owned ? std::string_view(own) : src; }
    std::size_t size() const { return owned ? own.size() : src.size(); }
    bool empty() const { return size() == 0; }

    // A mutable copy of the line; the line is the copy from now on.
    std::string& edit() {
        if (!owned) {
            own.assign(src.data(), src.size());
            owned = true;
        }
        return own;
    }
    // Replaces the line by a new text.
    void assign(std::string_view s) {
        if (owned && s.data() >= own.data() && s.data() <= own.data() + own.size()) {
            own = std::string(s);  // s points into own
        } else {
            own.assign(s.data(), s.size());
        }
        owned = true;
    }
    void swap_in(std::string& s) {
        own.swap(s);
        owned = true;
    }
    // Starts a new line from a view.
    void reset(std::string_view s) {
        src = s;
        owned = false;
    }
};
