// Case conversion and the per-character prefix of -A in both its forms.
#include <gtest/gtest.h>

#include <string>

#include "stages/letter_case.h"
#include "stages/prefix_chars.h"
#include "support/stage_run.h"

namespace {

// One table row: the input, the direction (true runs -t1 for upper case, false runs -t2 for
// lower), and the expected line.
struct CaseCase {
    std::string in;
    bool to_upper;
    std::string out;
};

TEST(ConvertCase, OnlyAsciiLetters) {
    const CaseCase cases[] = {
        {"abc XYZ 09\n", true, "ABC XYZ 09\n"},
        {"abc XYZ 09\n", false, "abc xyz 09\n"},
        {"@[`{\xe4\xc4", true, "@[`{\xe4\xc4"},  // neighbours of the letters, high bytes
        {"@[`{\xe4\xc4", false, "@[`{\xe4\xc4"},
        {"", true, ""},
    };
    for (const CaseCase& c : cases) {
        EXPECT_EQ(run_stage<LetterCaseStage>({c.to_upper ? "-t1" : "-t2"}, c.in).line, c.out) << c.in;
        // first_case_change must find a position exactly when the conversion alters the line, so
        // rows left unchanged expect npos.
        const bool changes = c.in != c.out;
        EXPECT_EQ(first_case_change(c.in, c.to_upper) != std::string_view::npos, changes) << c.in;
    }
}

struct PrefixCase {
    const char* name;
    std::string text;  // the joined -A text
    std::string in;
    std::string out;
};

// Text starting with this character selects the duplicate form: the next character is a
// placeholder, and the rest, with each placeholder replaced by the current character, goes before
// that character; lead + "?<?>" on "ab" gives "<a>a<b>b".
const std::string lead(1, duplicate_form_lead);

// In the plain form the text goes before every character, an interior newline included, while
// trailing newlines shrink to one unprefixed newline.
const PrefixCase prefix_cases[] = {
    {"plain", ".", "abc\n", ".a.b.c\n"},
    {"plain_no_newline", "ab", "xy", "abxaby"},
    {"newlines_become_one", ".", "abc\n\n", ".a.b.c\n"},
    {"empty_line", ".", "", ""},
    {"lone_newline", ".", "\n\n", "\n"},
    {"interior_newline_is_a_character", "-", "a\nb\n", "-a-\n-b\n"},
    {"duplicate", lead + "??", "abc", "aabbcc"},
    {"duplicate_keeps_final_newline", lead + "??", "abc\n", "aabbcc\n"},
    {"duplicate_around", lead + "?<?>", "ab", "<a>a<b>b"},
    {"duplicate_newline_block_as_built", lead + "?<?>", "a\nb\r\n", "<a>a<?>\n<b>b<?>\r\n"},
    {"duplicate_empty_prefix", lead + "?", "ab\n", "ab\n"},
    {"lead_alone_is_plain", lead, "ab", lead + "a" + lead + "b"},
};

class PrefixChars : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixChars, NewLine) {
    const PrefixCase& c = GetParam();
    // Prefilled so the test shows that prefix_chars replaces the output rather than appending to
    // it.
    std::string out = "stale content";
    prefix_chars(c.in, c.text, out);
    EXPECT_EQ(out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Prefix, PrefixChars, ::testing::ValuesIn(prefix_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
