// Field extraction: letter and word positions, delimiters. The word and
// delimiter stages run on their lines with their options read as a run
// reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stages/delimiters.h"
#include "stages/letters.h"
#include "stages/words.h"
#include "support/stage_run.h"

namespace {

// Builds the option list a parse would leave, one node per letter and number; the number is
// narrowed to int16_t, so zero and negative values reach build_ranges as given.
OptList numbers(std::initializer_list<std::pair<char, int>> items) {
    OptList list;
    for (auto [letter, n] : items) {
        OptNode node;
        node.letter = letter;
        node.number = static_cast<int16_t>(n);
        list.push_back(node);
    }
    return list;
}

struct CutCase {
    std::initializer_list<std::pair<char, int>> options;
    const char* line;
    const char* out;
};

// Each case gives what remains after the cut. With l5 and L3 on sixteen letters, positions 1 to 3
// and 5 onward stay, and only d, at position 4, is cut.
const CutCase letter_cases[] = {
    {{{'l', 5}, {'L', 10}}, "abcdefghijklmnop", "efghij"},
    {{{'L', 10}}, "abcdefghijklmnop", "abcdefghij"},
    {{{'l', 5}}, "abcdefghijklmnop", "efghijklmnop"},
    {{{'l', 3}, {'L', 3}}, "abcdefghijklmnop", "c"},
    {{{'l', 5}, {'L', 3}}, "abcdefghijklmnop", "abcefghijklmnop"},
    {{{'l', 2}, {'l', 6}, {'L', 4}, {'L', 9}}, "abcdefghijklmnop", "bcdfghi"},
    {{{'l', 5}, {'L', 3}, {'L', 8}}, "abcdefghijklmnop", "abcefgh"},
    {{{'l', 6}, {'L', 5}}, "abcdefghijklmnop", "abcdefghijklmnop"},
    {{{'L', 5}, {'L', 8}}, "abcdefghijklmnop", "abcde"},
    {{{'l', 5}}, "abc\n", "\n"},                // final newlines are no positions
    {{{'L', 2}}, "abc\n\n", "ab\n\n"},
    {{{'L', 3}}, "a\nbcd\n", "a\nb\n"},          // an inner newline is a position
    {{{'l', 0}, {'L', -3}, {'l', 2}}, "abc", "bc"},  // values of 0 or less are ignored
};

TEST(CutLetters, Table) {
    for (const CutCase& c : letter_cases) {
        RangeList off = build_ranges(numbers(c.options), 'l', 'L', true);
        std::string s = c.line;
        std::size_t expected = s.size() - std::strlen(c.out);
        // count_letters_cut runs before cut_letters changes s, and both must give the number of
        // bytes removed: 16 - 6 = 10 for l5 L10.
        EXPECT_EQ(count_letters_cut(s, off), expected) << c.line;
        EXPECT_EQ(cut_letters(s, off), expected) << c.line;
        EXPECT_EQ(s, c.out) << c.line;
    }
}

TEST(CutLetters, NothingToCut) {
    // Each list leaves every position in: l1 starts at the first letter, the empty list cuts
    // nothing, and l0 is ignored.
    for (auto opts : {numbers({{'l', 1}}), numbers({}), numbers({{'l', 0}})}) {
        RangeList off = build_ranges(opts, 'l', 'L', true);
        std::string s = "abc\n";
        EXPECT_EQ(cut_letters(s, off), 0u);
        EXPECT_EQ(s, "abc\n");
    }
}

// The line has leading, doubled and trailing blanks and a tab between words, so the cases show
// which blanks stay when a word is cut.
const char* const word_line = "  one two  three\tfour five  \n";

struct WordCase {
    std::vector<std::string> options;
    const char* line;
    const char* out;
};

// With -s2 only the letters of one go; the two leading blanks and the one after it stay, which
// leaves three blanks before two. -S9 reaches past the last word and cuts nothing.
const WordCase word_cases[] = {
    {{"-s2"}, word_line, "   two  three\tfour five  \n"},
    {{"-S2"}, word_line, "  one two  \n"},
    {{"-s2", "-S3"}, word_line, "   two  three\t\n"},
    {{"-s9"}, word_line, "  \n"},
    {{"-S9"}, word_line, word_line},
    {{"-s3", "-S1"}, word_line, "  one   three\tfour five  \n"},
    {{"-S1", "-s3", "-S3"}, "a b c d e\n", "a  c \n"},
    {{"-S1"}, "a\nb c\n", "a\nb \n"},  // an inner newline is part of a word
    {{"-s2"}, "", ""},
};

// Event 4 tells whether anything was cut.
TEST(CutWords, Table) {
    for (const WordCase& c : word_cases) {
        std::vector<std::string> options = c.options;
        // -x4 is added to every case so that the stage reports event 4, which must be set exactly
        // when the line got shorter.
        options.push_back("-x4");
        const StageRun r = run_stage<WordsStage>(options, c.line);
        EXPECT_EQ(r.line, c.out) << c.line << " " << ::testing::PrintToString(c.options);
        EXPECT_EQ(r.event, std::strlen(c.line) != std::strlen(c.out)) << c.line;
        // The word stage keeps every line, even one it cut down to blanks.
        EXPECT_EQ(r.pass, Pass::Keep);
    }
}

// When several -d values are given, one that does not occur does not end the search: with x and (
// the pair still gives a.
struct DelimCase {
    std::vector<std::string> lefts, rights;  // the -d and the -D values
    bool fold, last, with;                   // -C2, -n0, -n1
    const char* line;
    const char* out;  // nullptr: no result, the line is dropped
};

// key_line has one = and two bracketed parts, so the first match and the last (-n0) differ: a
// against b.
const char* const key_line = "key=(a) and (b) end\n";

// In the aaab case the second search starts after the first aa, at ab, so the last match is the
// one at the start and ab remains.
const DelimCase delim_cases[] = {
    {{"("}, {")"}, false, false, false, key_line, "a"},
    {{"("}, {")"}, false, true, false, key_line, "b"},
    {{"("}, {")"}, false, false, true, key_line, "(a)"},
    {{"("}, {")"}, false, true, true, key_line, "(b)"},
    {{"="}, {}, false, false, false, key_line, "(a) and (b) end\n"},
    {{}, {" "}, false, false, false, key_line, "key=(a)"},
    {{}, {" "}, false, true, false, key_line, "key=(a) and (b)"},
    {{"x"}, {")"}, false, false, false, key_line, nullptr},
    {{"("}, {"x"}, false, false, false, key_line, nullptr},
    {{"x", "("}, {"]", ")"}, false, false, false, key_line, "a"},
    {{"x", ""}, {}, false, false, false, key_line, key_line},
    {{"KEY="}, {}, true, false, false, "Key=Value", "Value"},
    {{"KEY="}, {}, false, false, false, "Key=Value", nullptr},
    {{"a"}, {}, false, false, false, "", nullptr},
    {{""}, {""}, false, false, false, "", ""},
    {{"aa"}, {}, false, true, false, "aaab", "ab"},  // occurrences do not overlap
    {{"["}, {"]"}, false, false, false, "]x[y]", "y"},  // the right one is searched behind the left
};

// Event 5 for every line that is kept.
TEST(ExtractPairs, Table) {
    for (const DelimCase& c : delim_cases) {
        std::vector<std::string> options = {"-x5"};
        for (const std::string& left : c.lefts) options.push_back("-d" + left);
        for (const std::string& right : c.rights) options.push_back("-D" + right);
        if (c.fold) options.push_back("-C2");
        if (c.last) options.push_back("-n0");
        if (c.with) options.push_back("-n1");
        const StageRun r = run_stage<DelimitersStage>(options, c.line);
        const std::string what = std::string(c.line) + " " + ::testing::PrintToString(options);
        // A nullptr out means the line is dropped; it raises no event and its text is not
        // compared.
        EXPECT_EQ(r.pass, c.out ? Pass::Keep : Pass::Drop) << what;
        EXPECT_EQ(r.event, c.out != nullptr) << what;
        if (c.out) {
            EXPECT_EQ(r.line, c.out) << what;
        }
    }
}

}  // namespace
