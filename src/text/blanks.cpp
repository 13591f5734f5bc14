/*
 * Finds and removes blanks in a line: tabs become spaces, leading and trailing blanks are counted
 * or cut, and runs of blanks shrink to one space. has_tab, trim_count and absorb_would_change each
 * report what their editing partner would do, without changing the line. Trailing blanks are
 * measured in front of the final newlines found by body_length, which stay in place.
 */
#include "text/blanks.h"

#include <cstring>

namespace {

std::size_t leading_blanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    return i;
}

// Blanks directly in front of the final newlines, not counting the first
// `from` characters (already removed as leading blanks).
std::size_t trailing_blanks(std::string_view s, std::size_t from) {
    // Counting stops at `from`, so a line of blanks alone is not counted twice: for "   \n" with 3
    // leading blanks, end is 3 and the trailing count is 0.
    std::size_t end = body_length(s);
    std::size_t i = end;
    while (i > from && is_blank(s[i - 1])) --i;
    return end - i;
}

}  // namespace

bool has_tab(std::string_view line) {
    return !line.empty() && std::memchr(line.data(), '\t', line.size()) != nullptr;
}

bool tabs_to_spaces(std::string& line) {
    char* p = line.data();
    char* end = p + line.size();
    bool changed = false;
    while ((p = static_cast<char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p))))) {
        *p++ = ' ';
        changed = true;
    }
    return changed;
}

std::size_t trim_count(std::string_view line, TrimMode mode) {
    std::size_t lead = 0, trail = 0;
    if (mode == TrimMode::Both || mode == TrimMode::Leading) lead = leading_blanks(line);
    if (mode == TrimMode::Both || mode == TrimMode::Trailing) trail = trailing_blanks(line, lead);
    return lead + trail;
}

std::size_t trim_blanks(std::string& line, TrimMode mode) {
    std::size_t lead = 0, trail = 0;
    if (mode == TrimMode::Both || mode == TrimMode::Leading) lead = leading_blanks(line);
    if (mode == TrimMode::Both || mode == TrimMode::Trailing) trail = trailing_blanks(line, lead);
    // Both counts come from the untouched line, and trailing_blanks stopped at `lead`, so the two
    // erased ranges never overlap.
    if (trail > 0) line.erase(body_length(line) - trail, trail);
    if (lead > 0) line.erase(0, lead);
    return lead + trail;
}

bool absorb_would_change(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') return true;
        if (line[i] == ' ' && i + 1 < line.size() && is_blank(line[i + 1])) return true;
    }
    return false;
}

bool absorb_blanks(std::string& line) {
    std::size_t n = line.size();
    char* s = line.data();
    std::size_t w = 0;
    bool changed = false;
    for (std::size_t r = 0; r < n;) {
        if (!is_blank(s[r])) {
            s[w++] = s[r++];
            continue;
        }
        std::size_t run = r;
        while (run < n && is_blank(s[run])) ++run;
        // A lone space leaves the line as it was. Two or more blanks, or a tab, count as a change:
        // "a\t b" becomes "a b".
        if (run - r > 1 || s[r] == '\t') changed = true;
        s[w++] = ' ';
        r = run;
    }
    line.resize(w);
    return changed;
}
