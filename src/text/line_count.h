// Counting whole lines as they lie in an input's buffer. The fast paths of
// the line loop use it to deal with many lines at once while giving the same
// answers the line-by-line path gives.
#pragma once
#include <cstddef>
#include <string_view>

struct LineCount {
    std::size_t lines = 0;  // lines counted
    std::size_t bytes = 0;  // bytes they take: the text up to the end of the last one
};

// Counts the lines of `text` (each ends with a newline) as read_line delivers
// them, stopping before the first line of `limit` or more characters: the
// reader cuts such a line into pieces and raises the over-capacity flag, so
// it is left to the line-by-line path.
LineCount count_short_lines(std::string_view text, std::size_t limit);

// The bytes the first `lines` lines of `text` take (all of it when it holds
// no more).
std::size_t first_lines_bytes(std::string_view text, std::size_t lines);
