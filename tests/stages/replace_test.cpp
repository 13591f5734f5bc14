// Replacement: the matching rule, pairs and modes, and long lines, each
// through the stage with its pairs read from the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/replace.h"
#include "support/stage_run.h"

namespace {

// One pair in every-occurrence mode: -q/-r with case significant, -Q/-R
// with case ignored.
std::vector<std::string> one_pair(const std::string& search, const std::string& replacement, bool fold) {
    return fold ? std::vector<std::string>{"-Q" + search, "-R" + replacement}
                : std::vector<std::string>{"-q" + search, "-r" + replacement};
}

std::string replaced(const std::vector<std::string>& options, const std::string& line) {
    return run_stage<ReplaceStage>(options, line).line;
}

struct PairCase {
    const char* line;
    const char* search;
    const char* replacement;
    bool fold;
    const char* out;
};

const PairCase all_cases[] = {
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
    for (const PairCase& c : all_cases)
        EXPECT_EQ(replaced(one_pair(c.search, c.replacement, c.fold), c.line), c.out)
            << c.line << " / " << c.search;
}

const PairCase replace_prefix_cases[] = {
    {"abab", "ab", "X", false, "Xab"},
    {"xab", "ab", "X", false, "xab"},
    {"ABab", "ab", "X", true, "Xab"},
    {"line", "", "> ", false, "> line"},
    {"a", "ab", "X", false, "a"},
};

TEST(ReplacePrefix, OnlyAtTheStart) {
    for (const PairCase& c : replace_prefix_cases) {
        std::vector<std::string> options = one_pair(c.search, c.replacement, c.fold);
        options.push_back(c.fold ? "-j4" : "-j2");
        EXPECT_EQ(replaced(options, c.line), c.out) << c.line << " / " << c.search;
    }
}

struct ModesCase {
    std::vector<std::string> modes;
    const char* line;
    const char* out;
};

// -qa -rb -qb -rc: a by b, then b by c in the result.
const ModesCase pairs_cases[] = {
    {{}, "ab", "cc"},
    {{"-j1", "-j2"}, "xab", "xbb"},  // second pair only at the start
    {{"-j1", "-j2"}, "ab", "cb"},
    {{"-j2"}, "abab", "ccac"},  // pairs beyond the last mode replace everywhere
};

TEST(ReplacePairs, EachPairWorksOnThePreviousResult) {
    for (const ModesCase& c : pairs_cases) {
        std::vector<std::string> options = {"-qa", "-rb", "-qb", "-rc"};
        options.insert(options.end(), c.modes.begin(), c.modes.end());
        EXPECT_EQ(replaced(options, c.line), c.out) << c.line << " " << ::testing::PrintToString(c.modes);
    }
}

// A result longer than any width a 16-bit length can describe must be built.
TEST(ReplaceAll, LineTooLongFor16BitLengths) {
    EXPECT_EQ(replaced({"-qa", "-rbb"}, std::string(20000, 'a')), std::string(40000, 'b'));
    const std::string wide(70000, 'a');  // beyond 65535 too
    EXPECT_EQ(replaced({"-qaa", "-rb"}, wide), std::string(35000, 'b'));
}

TEST(ReplaceAll, WorkBufferReturnsToBaseCapacity) {
    replaced({"-qa", "-rbb"}, std::string(30000, 'a'));
    EXPECT_GT(replace_buffer_capacity(), 60000u);
    replaced({"-qo", "-r0"}, "short");
    EXPECT_EQ(replace_buffer_capacity(), 10240u);
}

}  // namespace
