// Comparison primitives used by every stage that looks for text in a line:
// the case fold, substring search, the wildcard matcher and the comparison
// of a pattern with a whole line under a numeric compare mode (-G, -M).
// None of them changes the strings it is given. Lines are compared as they
// are, a final newline included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The compare mode of -G and -M: identical (0) or inside (1), +2 no case,
// +2 more blank normalisation (implies no case), +10 wildcards. Default 1.
using CompareMode = int16_t;
inline constexpr CompareMode default_compare_mode = 1;

// What a compare mode asks for (the full table is in compare.cpp).
// The pattern is a wildcard pattern: 10 and above, and every negative mode.
constexpr bool uses_wildcards(CompareMode m) { return m >= 10 || m < 0; }
// The pattern may stand anywhere in the line instead of being the whole
// line: 1, 3 and 5 to 9 (plain), 11, 13 and 15 and above (wildcards).
constexpr bool searches_inside(CompareMode m) {
    return m == 1 || m == 3 || (m >= 5 && m <= 9) || m == 11 || m == 13 || m >= 15;
}
// Case is ignored: 2 to 9, and 12 and above.
constexpr bool ignores_case(CompareMode m) { return (m >= 2 && m <= 9) || m >= 12; }
// Runs of blanks are made one space and the ends trimmed before comparing
// (case is then ignored too): 4 to 9, and 14 and above.
constexpr bool normalises_blanks(CompareMode m) { return (m >= 4 && m <= 9) || m >= 14; }
// The pattern is a plain string looked for somewhere in the line as it is,
// case kept (1) or ignored (3): a plain substring search, which the
// many-string matcher can answer for a whole list at once.
constexpr bool finds_plain_string(CompareMode m) {
    return searches_inside(m) && !uses_wildcards(m) && !normalises_blanks(m);
}

// Case folding knows only the 26 ASCII letters: 'a'..'z' become 'A'..'Z';
// every other byte, 128..255 included, is returned unchanged.
inline char fold_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// True when some byte of `s` is a letter: only then can case folding change
// what a comparison answers.
inline bool has_ascii_letter(std::string_view s) {
    for (char c : s)
        if (is_ascii_letter(c)) return true;
    return false;
}
// Case-ignoring equality of two runs of the same length.
inline bool equal_folded(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i] && fold_char(a[i]) != fold_char(b[i])) return false;
    return true;
}

inline constexpr std::size_t text_not_found = std::string_view::npos;

// Start of the leftmost occurrence of `pattern` in `text`, or text_not_found.
// Nothing is found when either is empty. A failed partial match never hides
// an occurrence that starts inside it ('aab' is in 'aaab' at 1).
std::size_t find_text(std::string_view text, std::string_view pattern, bool ignore_case);

// As find_text, over the part of `text` from `from` on; the answer counts
// from the start of `text`.
inline std::size_t find_text_from(std::string_view text, std::size_t from, std::string_view pattern,
                                  bool ignore_case) {
    if (from > text.size()) return text_not_found;
    const std::size_t at = find_text(text.substr(from), pattern, ignore_case);
    return at == text_not_found ? text_not_found : from + at;
}

// Index just past the leftmost occurrence of `pattern` in `text` (at least
// 1), or 0 when either is empty or there is none: both a found flag and the
// number of characters to skip to get behind the occurrence.
std::size_t find_end(std::string_view text, std::string_view pattern, bool ignore_case);

// True when the whole text matches the whole pattern: '*' any run (empty
// included), '?' exactly one character, everything else itself with case
// significant. No escapes; '*' and '?' in the text are ordinary characters.
// Iterative: the work is bounded by the product of the lengths.
bool wild_match(std::string_view text, std::string_view pattern);

// Compares a pattern with a line under a compare mode (see the table in
// compare.cpp). Both are taken as present; an empty view is the empty string.
bool compare_by_mode(std::string_view pattern, std::string_view line, CompareMode mode);
