// Blank edits shared by the -t0, -T and -a stages and by the blank
// normalisation of the compare modes. Blanks are the space and the tab; the
// newline is never a blank, and a run of newlines at the very end of a line
// is never removed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

enum class TrimMode { None, Both, Leading, Trailing };

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Length of the line without the run of newlines at its very end.
inline std::size_t body_length(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == '\n') --n;
    return n;
}

// Every tab becomes one space. True when at least one tab was replaced.
bool tabs_to_spaces(std::string& line);

// Removes blanks at the start (Both, Leading) and/or in front of the final
// run of newlines (Both, Trailing). Returns the number of characters removed.
std::size_t trim_blanks(std::string& line, TrimMode mode);

// Every run of blanks becomes one space (leading and trailing runs too).
// True when a tab was replaced or a run was shortened.
bool absorb_blanks(std::string& line);

// Read-only checks, so that a stage can leave an unchanged line uncopied.
bool has_tab(std::string_view line);
std::size_t trim_count(std::string_view line, TrimMode mode);
bool absorb_would_change(std::string_view line);
