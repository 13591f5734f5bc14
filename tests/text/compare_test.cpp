// The comparison primitives: search, wildcards and the compare modes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "text/compare.h"

namespace {

// The wildcard definition written the straightforward recursive way, to
// check the iterative matcher against.
bool wild_reference(std::string_view t, std::string_view p) {
    // An empty pattern matches only empty text, so "a" against "" fails.
    if (p.empty()) return t.empty();
    // A literal or '?' must consume exactly one text byte, which is why "?" never matches empty
    // text.
    if (p[0] != '*') return !t.empty() && (p[0] == '?' || p[0] == t[0]) && wild_reference(t.substr(1), p.substr(1));
    // With no text left, the rest of the pattern must be all stars. A pattern that is just "*"
    // holds no non-star, so it matches whatever text remains.
    if (t.empty() || p.size() == 1) return p.find_first_not_of('*') == std::string_view::npos;
    // The star tries the rest of the pattern on each non-empty suffix. This is exponential, so the
    // random inputs below stay at 9 and 6 bytes.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (wild_reference(t.substr(i), p.substr(1))) return true;
    return false;
}

std::size_t find_reference(std::string_view t, std::string_view p, bool fold) {
    // Empty text or pattern gives text_not_found, the same rule the "abc" / "" row expects of
    // find_text.
    if (t.empty() || p.empty()) return text_not_found;
    // Writing the bound as i + p.size() <= t.size() avoids the unsigned underflow that t.size() -
    // p.size() would cause for a pattern longer than the text.
    for (std::size_t i = 0; i + p.size() <= t.size(); ++i) {
        std::size_t j = 0;
        while (j < p.size() && (fold ? fold_char(t[i + j]) == fold_char(p[j]) : t[i + j] == p[j])) ++j;
        if (j == p.size()) return i;
    }
    return text_not_found;
}

std::string random_text(std::mt19937& rng, const char* alphabet, std::size_t max_len) {
    // The length is drawn from 0 to max_len inclusive, so empty strings come up and exercise the
    // empty rules.
    std::size_t n = rng() % (max_len + 1);
    std::size_t k = std::strlen(alphabet);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % k];
    return s;
}

TEST(FoldChar, OnlyAsciiLettersFold) {
    EXPECT_EQ(fold_char('a'), 'A');
    EXPECT_EQ(fold_char('z'), 'Z');
    EXPECT_EQ(fold_char('Q'), 'Q');
    // Neighbours of the letters ('@', '[', '`', '{') and bytes above 127 map to themselves.
    for (int c : std::initializer_list<int>{'@', '[', '`', '{', '0', '\n', 0xe4, 0xc4, 0xff})
        EXPECT_EQ(fold_char(static_cast<char>(c)), static_cast<char>(c)) << c;
}

struct FindCase {
    const char* text;
    const char* pattern;
    bool fold;
    std::size_t at;  // text_not_found: none
};

// Rows such as "aaab" / "aab" at 1 need the scan to restart after a partial match at 0.
const FindCase find_cases[] = {
    {"aaab", "aab", false, 1},
    {"bbba", "bba", false, 1},
    {"abcabc", "ca", false, 2},
    {"abc", "", false, text_not_found},
    {"", "a", false, text_not_found},
    {"ab", "abc", false, text_not_found},
    {"ABC", "b", true, 1},
    {"ABC", "b", false, text_not_found},
    {"xxAaAb", "aab", true, 3},
    {"x1-1-2", "1-2", true, 3},
    {"\xe4\xc4", "\xc4", true, 1},  // bytes above 127 match only themselves
    {"\xe4", "\xc4", true, text_not_found},
    {"line\n", "e\n", false, 3},
    {"abc", "abc", true, 0},
};

TEST(FindText, Table) {
    for (const FindCase& c : find_cases) {
        EXPECT_EQ(find_text(c.text, c.pattern, c.fold), c.at) << c.text << " / " << c.pattern;
        // find_end gives the index just past the match, or 0 when there is none: "abcabc" / "ca"
        // is found at 2 and ends at 4.
        std::size_t end = c.at == text_not_found ? 0 : c.at + std::strlen(c.pattern);
        EXPECT_EQ(find_end(c.text, c.pattern, c.fold), end) << c.text << " / " << c.pattern;
    }
}

TEST(FindText, AgreesWithNaiveScan) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string t = random_text(rng, "aAbB-", 14);
        std::string p = random_text(rng, "aAbB-", 4);
        for (bool fold : {false, true})
            ASSERT_EQ(find_text(t, p, fold), find_reference(t, p, fold)) << t << " / " << p << " " << fold;
    }
}

struct WildCase {
    const char* text;
    const char* pattern;
    bool match;
};

// Backslash is no escape: "a\\*c" starts with 'a' and a backslash, so it cannot match "a*c". A
// newline is an ordinary byte: "abc\n" needs "abc*".
const WildCase wild_cases[] = {
    {"", "*", true},     {"", "", true},        {"", "?", false},     {"abc", "a*", true},
    {"abc", "*c", true}, {"abc", "?b?", true},  {"abc", "a**c", true}, {"abc", "A*", false},
    {"a", "", false},    {"ab", "a", false},    {"a*c", "a\\*c", false}, {"a?c", "a?c", true},
    {"abc\n", "abc*", true}, {"abc\n", "abc", false}, {"mississippi", "*iss*ppi", true},
    {"mississippi", "*iss*ssi", false},
};

TEST(WildMatch, Table) {
    for (const WildCase& c : wild_cases)
        EXPECT_EQ(wild_match(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

TEST(WildMatch, AgreesWithDefinition) {
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        std::string t = random_text(rng, "ab*?", 9);
        std::string p = random_text(rng, "ab*?", 6);
        ASSERT_EQ(wild_match(t, p), wild_reference(t, p)) << t << " / " << p;
    }
}

// A backtracking search like wild_reference would not finish on 100000 bytes with seven stars, so
// wild_match must be iterative. The trailing 'b' turns a miss into a match.
TEST(WildMatch, ManyStarsOnLongTextFinish) {
    std::string t(100000, 'a');
    EXPECT_FALSE(wild_match(t, "*a*a*a*a*a*a*b"));
    EXPECT_TRUE(wild_match(t + "b", "*a*a*a*a*a*a*b"));
}

struct ModeCase {
    const char* pattern;
    const char* line;
    int mode;
    bool result;
};

// Read from the rows: 0 compares whole lines and 1 searches inside; 2 and 3 do the same ignoring
// case. 4 and 5 are whole and inside after normalising blanks, with case ignored. 10 to 13 are the
// wildcard forms of 0 to 3, and 14 and 15 use wildcards on normalised blanks.
const ModeCase mode_cases[] = {
    // The newline of a read line takes part in whole-line comparisons.
    {"abc", "abc\n", 0, false},
    {"abc*", "abc\n", 10, true},
    {"a b", "  A\t\tb  \n", 4, false},
    {"a b", "  A\t\tb  ", 4, true},
    {"a b", "  A\t\tb  \n", 5, true},
    {"a  b\n", " a\tb \n", 4, true},  // both sides normalised, newline kept
    // Empty cases.
    {"", "x", 0, false},
    {"", "x", 1, true},
    {"", "", 0, true},
    {"x", "", 1, false},
    {"", "   ", 4, true},
    {"", "x", 10, true},
    {"", "x", 2, false},
    // Every mode on one pair of strings.
    {"abc", "abc", 0, true},
    {"ABC", "abc", 0, false},
    {"b", "abc", 1, true},
    {"B", "abc", 1, false},
    {"ABC", "abc", 2, true},
    {"B", "abc", 2, false},
    {"B", "abc", 3, true},
    {"a  B", "a b", 4, true},
    {"a  B", "xa b", 4, false},
    {"a  B", "xa\tb", 5, true},
    {"a  B", "xa\tb", 6, true},
    {"a  B", "xa\tb", 7, true},
    {"a  B", "xa\tb", 8, true},
    {"a  B", "xa\tb", 9, true},
    {"b?d", "abcde", 10, false},
    {"a?c*", "abcde", 10, true},
    {"b?d", "abcde", 11, true},
    {"B?D", "abcde", 11, false},
    {"A?C*", "abcde", 12, true},
    {"A?C", "abcde", 12, false},
    {"B?D", "abcde", 13, true},
    {"a  B*", "a\t b\tc", 14, true},
    {"a  B", "a\t b\tc", 14, false},
    {"B  C", "a\t b\tc", 15, true},
    {"B  C", "a\t b\tc", 16, true},
    {"B  C", "a\t b\tc", 20, true},
    {"a?c*", "abcde", -1, true},
    {"A?C*", "abcde", -1, false},
    {"b?d", "abcde", -1, false},
    // Folding leaves bytes above 127 alone.
    {"\xe4", "\xc4", 3, false},
    {"\xe4", "x\xe4", 3, true},
};

TEST(CompareByMode, Table) {
    for (const ModeCase& c : mode_cases)
        EXPECT_EQ(compare_by_mode(c.pattern, c.line, static_cast<CompareMode>(c.mode)), c.result)
            << "'" << c.pattern << "' vs '" << c.line << "' mode " << c.mode;
}

TEST(CompareByMode, AliasModesAgree) {
    // 6..9 act as 5, 16 and above as 15, negative as 10.
    std::mt19937 rng(3);
    for (int i = 0; i < 3000; ++i) {
        std::string p = random_text(rng, "aB \t?*", 5);
        std::string l = random_text(rng, "Ab \t\n", 9);
        // Patterns hold '?', '*' and blanks and lines hold newlines, so each alias is checked
        // against its base mode on mixed input.
        bool m5 = compare_by_mode(p, l, 5), m15 = compare_by_mode(p, l, 15), m10 = compare_by_mode(p, l, 10);
        for (int m : {6, 7, 8, 9}) ASSERT_EQ(compare_by_mode(p, l, static_cast<CompareMode>(m)), m5);
        for (int m : {16, 99, 32767}) ASSERT_EQ(compare_by_mode(p, l, static_cast<CompareMode>(m)), m15);
        for (int m : {-1, -32768}) ASSERT_EQ(compare_by_mode(p, l, static_cast<CompareMode>(m)), m10);
    }
}

// The named questions about a mode answer what compare_by_mode does: the
// fast paths of the line loop take their key and case from them.
TEST(CompareModeHelpers, AnswerWhatTheComparisonDoes) {
    // The range covers the aliases and negative modes. Each probe pair passes only when its
    // feature is on: "b" is in "abc" only if searching inside, and "a?c" matches "abc" only with
    // wildcards.
    for (int m = -40; m <= 40; ++m) {
        const CompareMode mode = static_cast<CompareMode>(m);
        EXPECT_EQ(searches_inside(mode), compare_by_mode("b", "abc", mode)) << m;
        EXPECT_EQ(ignores_case(mode), compare_by_mode("ABC", "abc", mode)) << m;
        EXPECT_EQ(normalises_blanks(mode), compare_by_mode("a b", "a \t b", mode)) << m;
        EXPECT_EQ(uses_wildcards(mode), compare_by_mode("a?c", "abc", mode)) << m;
    }
}

}  // namespace
