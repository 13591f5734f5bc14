// Replacement: the matching rule, pairs and modes, and long lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stages/replace.h"

namespace {

struct AllCase {
    const char* line;
    const char* search;
    const char* replacement;
    bool fold;
    const char* out;
};

const AllCase all_cases[] = {
    {"aaab", "ab", "X", false, "aaX"},  // the matching rule gives 'aaX'
    {"aaab", "aab", "X", false, "aX"},  // restart inside a failed partial match
    {"aaaa", "aa", "b", false, "bb"},
    {"aaa", "a", "aa", false, "aaaaaa"},  // the replacement is not rescanned
    {"xaby", "ab", "", false, "xy"},
    {"xaby", "", "Z", false, "xaby"},
    {"", "a", "Z", false, ""},
    {"AbaB", "ab", "X", true, "XX"},
    {"AbaB", "ab", "X", false, "AbaB"},
    {"aBc", "b", "xY", true, "axYc"},  // the replacement keeps its case
    {"\xe4\xc4", "\xc4", "-", true, "\xe4-"},
    {"ab\n", "b\n", "!", false, "a!"},
};

TEST(ReplaceAll, Table) {
    for (const AllCase& c : all_cases) {
        EXPECT_EQ(replace_all(c.line, c.search, c.replacement, c.fold), c.out) << c.line << " / " << c.search;
        EXPECT_EQ(predicted_length(c.line, c.search, c.replacement, c.fold), std::strlen(c.out)) << c.line;
    }
}

TEST(ReplacePrefix, OnlyAtTheStart) {
    EXPECT_EQ(replace_prefix("abab", "ab", "X", false), "Xab");
    EXPECT_EQ(replace_prefix("xab", "ab", "X", false), "xab");
    EXPECT_EQ(replace_prefix("ABab", "ab", "X", true), "Xab");
    EXPECT_EQ(replace_prefix("line", "", "> ", false), "> line");
    EXPECT_EQ(replace_prefix("a", "ab", "X", false), "a");
}

TEST(ReplacePairs, EachPairWorksOnThePreviousResult) {
    ReplacePass p;
    p.search = {"a", "b"};
    p.replacement = {"b", "c"};
    EXPECT_EQ(replace_pairs("ab", p), "cc");
    p.modes = {0, 1};  // second pair only at the start
    EXPECT_EQ(replace_pairs("xab", p), "xbb");
    EXPECT_EQ(replace_pairs("ab", p), "cb");
    p.modes = {1};  // pairs beyond the last mode replace everywhere
    EXPECT_EQ(replace_pairs("abab", p), "ccac");
}

// A result longer than any width a 16-bit length can describe must be built.
TEST(ReplaceAll, LineTooLongFor16BitLengths) {
    const std::string line(20000, 'a');
    std::string out = replace_all(line, "a", "bb", false);
    EXPECT_EQ(out, std::string(40000, 'b'));
    EXPECT_EQ(predicted_length(line, "a", "bb", false), 40000u);
    const std::string wide(70000, 'a');  // beyond 65535 too
    EXPECT_EQ(replace_all(wide, "aa", "b", false), std::string(35000, 'b'));
}

TEST(ReplaceAll, WorkBufferReturnsToBaseCapacity) {
    replace_all(std::string(30000, 'a'), "a", "bb", false);
    EXPECT_GT(replace_buffer_capacity(), 60000u);
    replace_all("short", "o", "0", false);
    EXPECT_EQ(replace_buffer_capacity(), 10240u);
}

}  // namespace
