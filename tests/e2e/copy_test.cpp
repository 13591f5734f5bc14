// Golden end-to-end cases for the plain copy and the loop's own options.
#include <gtest/gtest.h>

#include "support/golden.h"

namespace {
using LoopGolden = GoldenTest;

// Every row of loop_cases runs through this one body, so a new case needs only a new row;
// expect_golden checks the run against that row.
TEST_P(LoopGolden, OutputAndStatus) { expect_golden(GetParam()); }

// Rows appear to give a name, the options, the standard input, the wanted output and the wanted
// status. text_mode_bytes passes its length, 14, so the zero byte and the bytes after it stay in
// the input instead of ending the literal there.
const Golden loop_cases[] = {
    {"copy", {}, "a\nb\n", "a\nb\n", 0},
    {"text_mode_bytes", {}, std::string("a\r\nb\0c\n\x1a" "after\n", 14), "a\nb c\n", 0},
    {"last_line_without_newline", {}, "a\nbc", "a\nbc", 0},
    {"command_lines_first", {"-:x", "-:y"}, "a\n", "xya\n", 0},
    {"input_range", {"-i3", "-I5"}, "1\n2\n3\n4\n5\n6\n7\n", "3\n4\n5\n", 0},
    {"output_range", {"-o2", "-O3"}, "1\n2\n3\n4\n5\n", "2\n3\n", 0},
    {"limit", {"-N2", "-x14"}, "1\n2\n3\n", "1\n2\n", 2},
    {"yank_repeated", {"-y0"}, "a\n\n\nb\n", "a\n\nb\n", 0},
    {"yank_all", {"-y1"}, "a\n\n\nb\n", "a\nb\n", 0},
    {"newlines_to_blanks", {"-Y1"}, "a\nb\n", "a b ", 0},
    {"paragraphs", {"-Y0"}, "a\nb\n\nc\n", "a b  \n\nc ", 0},
    {"count_written", {"-x20"}, "1\n2\n3\n", "1\n2\n3\n", 3},
    {"forced", {"-x0", "-.3", "-.4"}, "1\n", "1\n", 7},
    {"segments", {"-:a", "-;", "-:b", "-c"}, "in\n", "ain\nb", 0},
};

// ValuesIn makes one test for each row of loop_cases, and golden_name builds each test's name.
INSTANTIATE_TEST_SUITE_P(Loop, LoopGolden, ::testing::ValuesIn(loop_cases), golden_name);
}  // namespace
