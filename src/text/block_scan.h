// Scans over a run of whole lines as they lie in an input's buffer. The fast
// paths of the line loop use them to deal with many lines at once while
// giving the same answers the line-by-line path gives.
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

// The leftmost occurrence of `pattern` in `text`, with the answer of
// find_text (case folding of a-z when `ignore_case`), or text_not_found.
// Built for long texts: the two rarest bytes of the pattern are tested at
// a vector of places at once (the widest the processor has, chosen when the
// program first searches) before a place is compared in full.
std::size_t find_in_block(std::string_view text, std::string_view pattern, bool ignore_case);

// Converts a-z to A-Z (or A-Z to a-z) in place, every other byte unchanged.
void convert_case_block(char* text, std::size_t n, bool to_upper);
