// End to end: password toggles, the mask filter and the small line edits
// (tabs, trim, blank runs, case, per-character prefix) through the built
// program, with their events seen as exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.h"

namespace {

using Stages2Golden = GoldenTest;

// Each row of the three tables below runs through expect_golden. The rows read as name, arguments,
// standard input, expected output and expected status.
TEST_P(Stages2Golden, OutputAndStatus) { expect_golden(GetParam()); }


// Two BEGIN/END blocks with lines around them. With "-p", "-pBEGIN", "-pEND" the empty first value
// turns input off from the start, BEGIN turns it on and END turns it off, giving "in1\n". Without
// -+2 the second block stays off.
const std::string blocks = "x\nBEGIN\nin1\nEND\ny\nBEGIN\nin2\nEND\nz\n";

// A marker matches inside a line: "the END" stops the input in p_marker_line_and_rest_dropped. -p
// drops the marker line and -P writes it. A status of 2 under -x2 shows that the event fired.
const Golden toggle_cases[] = {
    {"no_markers_no_event", {"-x2"}, "a\nEND\n", "a\nEND\n", 0},
    {"p_marker_line_and_rest_dropped", {"-pEND", "-x2"}, "a\nb\nthe END\nc\nEND\n", "a\nb\n", 2},
    {"P_marker_line_written", {"-PEND", "-x2"}, "a\nEND\nc\n", "a\nEND\n", 2},
    {"empty_first_then_p_block", {"-p", "-pBEGIN", "-pEND"}, blocks, "in1\n", 0},
    {"empty_first_then_P_block", {"-p", "-PBEGIN", "-PEND"}, blocks, "BEGIN\nin1\nEND\n", 0},
    {"cyclic_every_block", {"-p", "-pBEGIN", "-pEND", "-+2"}, blocks, "in1\nin2\n", 0},
    {"cyclic_single_marker", {"-pX", "-+2", "-x2"}, "a\nX\nb\nX\nc\nX\nd\n", "a\nc\n", 2},
    {"single_empty_value", {"-p", "-x2"}, "a\nb\n", "a\nb\n", 0},
    {"two_empty_values", {"-p", "-p"}, "a\nb\n", "", 0},
    {"whole_line_mode_sees_newline", {"-pEND", "-M0", "-x2"}, "END\nb\n", "END\nb\n", 0},
    {"whole_line_wildcard", {"-pEND*", "-M10"}, "a\nxEND\nEND\nb\n", "a\nxEND\n", 0},
    {"first_M_counts", {"-pend", "-M3", "-M0"}, "a\nThe End\nb\n", "a\n", 0},
    {"input_range_hides_marker", {"-i5", "-pM", "-x2"}, "1\n2\nM\n4\n5\n6\n", "5\n6\n", 0},
    {"command_line_marker", {"-:END", "-pEND", "-x2"}, "a\n", "", 2},
    // The markers see the line before replacement changes it.
    {"before_replacement", {"-pEND", "-qEND", "-rX"}, "a END\nb\n", "", 0},
};
// golden_name turns each row into the test's name.
INSTANTIATE_TEST_SUITE_P(Toggles, Stages2Golden, ::testing::ValuesIn(toggle_cases), golden_name);

// The mask keeps only the matching words and joins them with no separator unless -K gives one. For
// example, "foo bar foo baz" gives "foo foo". A line end is written only where -/10e asks for it.
const Golden mask_cases[] = {
    {"words", {"-mfoo", "-x8"}, "foo bar foo baz\n", "foo foo", 2},
    {"nothing_kept", {"-mfoo", "-x8"}, "nothing here\n", "", 0},
    {"unchanged_line_event", {"-:foo", "-c", "-mfoo", "-x8"}, "", "foo", 2},
    {"line_order", {"-mbar", "-mfoo"}, "a foo b bar c\n", "foo bar", 0},
    {"own_line_end_from_e", {"-mfoo", "-/10e"}, "foo x\ny foo\n", "foo\nfoo\n", 0},
    {"empty_result_yanked", {"-mfoo", "-y1", "-x15"}, "z\nfoo\n", "foo", 2},
    {"no_case_C3", {"-mfoo", "-C3"}, "Foo bar\n", "Foo", 0},
    {"no_case_C0", {"-mfoo", "-C0"}, "Foo bar\n", "Foo", 0},
    {"other_no_case_codes", {"-mfoo", "-C1", "-C2"}, "Foo bar\n", "", 0},
    {"no_post_marks", {"-mfoo", "-mbar", "-K0"}, "foo bar\n", "foobar", 0},
    {"no_pre_marks", {"-mfoo", "-k0"}, "xfooy\n", "foo", 0},
    {"dash_pre_mark", {"-mfoo", "-k45"}, "a-foo-b\n", "foo", 0},
    {"comma_post_mark", {"-mfoo", "-mbar", "-K44"}, "foo bar\n", "foo,bar", 0},
    {"marks_without_mask_do_nothing", {"-k45", "-K44", "-x8"}, "a b\n", "a b\n", 0},
    {"after_grip", {"-gfoo", "-mbar", "-x8"}, "foo bar\nbar\n", "bar", 2},
    // The tab is no mark; -t0 comes after the mask filter.
    {"before_tabs", {"-mfoo", "-t0", "-x8"}, "foo\tbar\n", "", 0},
};
// The mask rows run under the Mask prefix.
INSTANTIATE_TEST_SUITE_P(Mask, Stages2Golden, ::testing::ValuesIn(mask_cases), golden_name);

// -t0 turns each tab into one space, so "a\t\tb" becomes "a  b". After that, -a in
// tab_gone_before_absorb finds no run of blanks, so -x12 gives status 0, while -x9 still sees the
// tab event and gives 2.
const Golden edit_cases[] = {
    {"tabs", {"-t0", "-x9"}, "a\t\tb\n", "a  b\n", 2},
    {"tabs_none", {"-t0", "-x9"}, "ab\n", "ab\n", 0},
    {"trim_leading", {"-T1", "-x10"}, "  a  \n", "a  \n", 2},
    {"trim_trailing", {"-T2"}, "  a  \n", "  a\n", 0},
    {"trim_both", {"-T0", "-x10"}, " \ta \t\n", "a\n", 2},
    {"trim_both_by_1_and_2", {"-T1", "-T2"}, "  a  \n", "a\n", 0},
    {"trim_blank_line", {"-T0", "-x10"}, "   \n", "\n", 2},
    {"trim_to_empty", {"-:   ", "-c", "-T0", "-x10"}, "", "", 2},
    {"trim_nothing", {"-T0", "-x10"}, "a\n", "a\n", 0},
    {"trim_other_code_no_effect", {"-T3", "-x10"}, "  a\n", "  a\n", 0},
    {"absorb", {"-a", "-x12"}, "a   \tb\n", "a b\n", 2},
    {"absorb_tab", {"-a", "-x12"}, "a\tb\n", "a b\n", 2},
    {"absorb_nothing", {"-a", "-x12"}, "a b\n", "a b\n", 0},
    {"absorb_all_events", {"-a", "-x0"}, " a  b \n", " a b \n", 2},
    {"tab_gone_before_absorb", {"-t0", "-a", "-x12"}, "a\tb\n", "a b\n", 0},
    {"tab_event_with_absorb", {"-t0", "-a", "-x9"}, "a\tb\n", "a b\n", 2},
    {"upper_wins", {"-t2", "-t1"}, "abC\n", "ABC\n", 0},
    {"lower", {"-t2"}, "AbC 9\xc4\n", "abc 9\xc4\n", 0},
    {"prefix", {"-A.", "-x13"}, "abc\n", ".a.b.c\n", 2},
    {"prefix_joined", {"-Aa", "-Ab"}, "xy\n", "abxaby\n", 0},
    {"prefix_final_newlines_become_one", {"-:abc", "-/10", "-/10", "-:", "-c", "-A."}, "",
     ".a.b.c\n", 0},
    {"prefix_duplicate", {"-/255A??"}, "abc\n", "aabbcc\n", 0},
    {"prefix_duplicate_around", {"-/255A?<?>"}, "ab\n", "<a>a<b>b\n", 0},
    {"prefix_empty_text_off", {"-A", "-x13"}, "abc\n", "abc\n", 0},
    {"prefix_event_on_empty_line", {"-:", "-c", "-A.", "-x13"}, "", "", 2},
    // The order: -T, the newlines of -Y1, -a, case, -A, then non-grip.
    {"trim_before_newlines", {"-T2", "-Y1"}, "a \n", "a ", 0},
    {"newlines_before_absorb", {"-Y1", "-a"}, "a \n", "a ", 0},
    {"case_before_prefix", {"-t1", "-Ax"}, "ab\n", "xAxB\n", 0},
    {"edits_before_nongrip", {"-t1", "-x16", "FOO"}, "foo\nbar\n", "BAR\n", 2},
};
// The edit rows run under the Edits prefix.
INSTANTIATE_TEST_SUITE_P(Edits, Stages2Golden, ::testing::ValuesIn(edit_cases), golden_name);

// The toggle state carries over from one input file to the next, and every
// run (segment) starts again with the input on and the first marker.
struct ToggleFileGolden {
    const char* name;
    std::vector<std::string> args;  // "a" and "b" name the two files
    // Expected standard output of the whole run, over both files.
    std::string out;
    // Expected exit status; 2 where -x2 sees a marker event.
    int status;
};

// There is no fixture state; each case writes its own two files.
class TogglesWithFiles : public ::testing::TestWithParam<ToggleFileGolden> {};

// Both files hold one END between two lines. With -pEND alone, the END in "a" turns the input off
// and it stays off through "b", so only "a1\n" is written. With -+2, the END in "b" turns it on
// again, so "b2" follows.
TEST_P(TogglesWithFiles, OutputAndStatus) {
    TempDir dir;
    dir.write("a", "a1\nEND\na2\n");
    dir.write("b", "b1\nEND\nb2\n");
    // run_in gets the directory holding both files, so the relative names in -fa and -fb reach
    // them.
    RunOutput r = run_in(dir, GetParam().args);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.status, GetParam().status);
}

// In each_run_starts_afresh, -; opens a new segment with the input on again. That segment writes
// b1, and its END gives status 2 under -x2.
const ToggleFileGolden toggle_file_cases[] = {
    {"off_stays_off_in_next_file", {"-pEND", "-fa", "-fb"}, "a1\n", 0},
    {"cycle_goes_on_in_next_file", {"-pEND", "-+2", "-fa", "-fb"}, "a1\nb2\n", 0},
    {"each_run_starts_afresh", {"-pEND", "-fa", "-;", "-pEND", "-x2", "-fb"}, "a1\nb1\n", 2},
};

// Each test is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Toggles, TogglesWithFiles, ::testing::ValuesIn(toggle_file_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
