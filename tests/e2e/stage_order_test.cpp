// End to end: the order of the line stages. Each case puts two stages that
// stand next to each other in the loop's order on a line where the order
// shows: in the output or, through -x, in an event. Were the two swapped,
// the case would give what its comment says instead.
//
// Absorb (-a) and case (-t1/-t2) have no case: the one changes only blanks,
// the other only letters, and the case change raises no event, so the two
// give the same line and the same events in either order.
#include <gtest/gtest.h>

#include "support/golden.h"

namespace {

using StageOrderGolden = GoldenTest;

TEST_P(StageOrderGolden, OutputAndStatus) { expect_golden(GetParam()); }

const Golden adjacent_pairs[] = {
    // The marker is found in the whole line; cut first, it would not be
    // (" here" stays, and the input stays on).
    {"toggles_then_letters", {"-pOFF", "-l4", "-x2"}, "line one\nOFF here\nline two\n", "e one\n", 2},
    // Words are counted on the cut line; words first would leave "aa ",
    // which is too short for position 4: only the newline.
    {"letters_then_words", {"-l4", "-S1"}, "aa bb cc dd\n", "bb \n", 0},
    // The first word alone holds no delimiters and is dropped; delimiters
    // first would give "y" for it too.
    {"words_then_delimiters", {"-S1", "-d(", "-D)"}, "x (y) z\n(w) v\n", "w", 0},
    // The delimiters are found before the replacement takes "[" away;
    // replaced first, the line would be dropped.
    {"delimiters_then_replacement", {"-d[", "-D]", "-q[", "-r<"}, "a [b] c\n", "b", 0},
    // The grip string is what the replacement wrote; grip first would drop
    // the line.
    {"replacement_then_grip", {"-qfoo", "-rbar", "-gbar"}, "foo x\nbaz\n", "bar x\n", 0},
    // The grip sees the whole line; after the mask only "foo" would be left
    // and nothing gripped.
    {"grip_then_mask", {"-gx", "-mfoo", "-x7"}, "foo x\nbar\n", "foo", 2},
    // A tab is no pre-mark, so the first foo is not kept; with tabs first
    // it would be ("foo foo").
    {"mask_then_tabs", {"-mfoo", "-t0"}, "a\tfoo foo\n", "foo", 0},
    // The tab becomes a blank (event 9) before the trim removes it; trimmed
    // first, no tab would be left for event 9.
    {"tabs_then_trim", {"-t0", "-T0", "-x9"}, "\tx\n", "x\n", 2},
    // The trim leaves the newline, which then becomes a blank; newlines
    // first, the trim would take the blanks and the former newline ("x").
    {"trim_then_newlines", {"-T2", "-Y1"}, "x  \n", "x ", 0},
    // The newline's blank joins the run before it; absorbed first, both
    // blanks would stay ("x  ").
    {"newlines_then_absorb", {"-Y1", "-a"}, "x \n", "x ", 0},
    // The case change leaves the prefix alone; prefixed first, it would be
    // upper-cased too ("AXAY").
    {"case_then_prefix", {"-t1", "-Aa"}, "xy\n", "aXaY\n", 0},
    // The non-grip string is found in the prefixed line; tested first, no
    // line would be deleted (event 16).
    {"prefix_then_non_grip", {"-A_", "-~_x", "-x16"}, "xy\nz\n", "_z\n", 2},
};
INSTANTIATE_TEST_SUITE_P(Adjacent, StageOrderGolden, ::testing::ValuesIn(adjacent_pairs), golden_name);

}  // namespace
