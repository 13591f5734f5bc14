// The blank edits shared by -t0, -T, -a and the compare modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/blanks.h"

namespace {

// The expected removed count is not stored; the test derives it from the lengths of in and out.
struct TrimCase {
    const char* in;
    TrimMode mode;
    const char* out;
};

// Only spaces and tabs are blanks. Trailing blanks are the ones just before a final newline, which
// stays: "a \n \n" loses only the space before its last newline.
const TrimCase trim_cases[] = {
    {"  a  ", TrimMode::Leading, "a  "},
    {"  a  ", TrimMode::Trailing, "  a"},
    {"  a  ", TrimMode::Both, "a"},
    {" a \n", TrimMode::Both, "a\n"},
    {"   ", TrimMode::Both, ""},
    {" \t \n", TrimMode::Both, "\n"},
    {" \t \n", TrimMode::Trailing, "\n"},
    {"a \t\n\n", TrimMode::Trailing, "a\n\n"},
    {"a \n \n", TrimMode::Trailing, "a \n\n"},  // a newline followed by blanks is ordinary
    {"\n  a", TrimMode::Leading, "\n  a"},      // the newline is no blank
    {"  a  ", TrimMode::None, "  a  "},
    {"", TrimMode::Both, ""},
};

TEST(TrimBlanks, Table) {
    for (const TrimCase& c : trim_cases) {
        std::string s = c.in;
        // For example, "  a  " trimmed Both gives 5 - 1 = 4. trim_count must predict this without
        // editing s, and trim_blanks must return the same count while editing it.
        std::size_t expected_removed = s.size() - std::strlen(c.out);
        EXPECT_EQ(trim_count(s, c.mode), expected_removed) << c.in;
        EXPECT_EQ(trim_blanks(s, c.mode), expected_removed) << c.in;
        EXPECT_EQ(s, c.out);
    }
}

struct AbsorbCase {
    const char* in;
    const char* out;
    bool changed;
};

// Every run of blanks becomes one space, even a lone tab, and changed is true only when the text
// really differs. "a b" and " a \n" are already in that shape.
const AbsorbCase absorb_cases[] = {
    {"a   \tb", "a b", true},
    {"a b", "a b", false},
    {"a\tb", "a b", true},
    {"   a  ", " a ", true},
    {" a \n", " a \n", false},
    {"a\t", "a ", true},
    {"", "", false},
};

TEST(AbsorbBlanks, Table) {
    for (const AbsorbCase& c : absorb_cases) {
        std::string s = c.in;
        // absorb_would_change is asked first, while s is still unedited.
        EXPECT_EQ(absorb_would_change(s), c.changed) << c.in;
        EXPECT_EQ(absorb_blanks(s), c.changed) << c.in;
        EXPECT_EQ(s, c.out);
    }
}

// Unlike absorbing, each tab becomes its own space, so two tabs give two spaces. A second call
// finds no tab and returns false.
TEST(TabsToSpaces, ReplacesEachTabByOneSpace) {
    std::string s = "a\t\tb\t";
    EXPECT_TRUE(has_tab(s));
    EXPECT_TRUE(tabs_to_spaces(s));
    EXPECT_EQ(s, "a  b ");
    EXPECT_FALSE(has_tab(s));
    EXPECT_FALSE(tabs_to_spaces(s));
    EXPECT_EQ(s, "a  b ");
}

}  // namespace
