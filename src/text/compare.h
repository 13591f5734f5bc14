// Comparison primitives used by every stage that looks for text in a line:
// the case fold and substring search (from the headers below), the wildcard
// matcher and the comparison of a pattern with a whole line under a numeric
// compare mode (-G, -M).
// None of them changes the strings it is given. Lines are compared as they
// are, a final newline included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/ascii_case.h"
#include "text/find_text.h"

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

// True when the whole text matches the whole pattern: '*' any run (empty
// included), '?' exactly one character, everything else itself with case
// significant. No escapes; '*' and '?' in the text are ordinary characters.
// Iterative: the work is bounded by the product of the lengths.
bool wild_match(std::string_view text, std::string_view pattern);

// Compares a pattern with a line under a compare mode (see the table in
// compare.cpp). Both are taken as present; an empty view is the empty string.
bool compare_by_mode(std::string_view pattern, std::string_view line, CompareMode mode);
