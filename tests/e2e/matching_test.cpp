// End to end: field extraction, replacement, grip and non-grip through the
// built program, with their events seen as exit status.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/golden.h"

namespace {

using MatchingGolden = GoldenTest;

// Each case runs the built program on its arguments and input and compares stdout and exit status.
// In the status column, 2 means the event requested with -x happened and 0 means it did not.
TEST_P(MatchingGolden, OutputAndStatus) { expect_golden(GetParam()); }

// Leading spaces, a double space, a tab and trailing spaces: words_on shows that cutting word one
// leaves the two leading spaces and the space after it in place.
const std::string words_line = "  one two  three\tfour five  \n";
// Two bracketed fields, so the first/last and with/without delimiter settings of -n each give a
// different result.
const std::string key_line = "key=(a) and (b) end\n";

// Events 3, 4 and 5 count only when something was actually cut, which is why -l1 and an -L or -S
// beyond the line give 0. A line lacking its delimiters is dropped, and a later -d/-D pair is
// tried after an earlier one fails. A left and right pair yields the text between them with no
// line end. A left delimiter alone keeps the rest of the line, and an empty pair keeps the whole
// line. -C2 and -C0 ignore case for delimiters, while -C1 and -C3 do not.
const Golden field_cases[] = {
    {"letters_on_off", {"-l5", "-L10", "-x3"}, "abcdefghijklmnop\n", "efghij\n", 2},
    {"letters_keep_newline", {"-l5"}, "abc\nabcdefg\n", "\nefg\n", 0},
    {"letters_l1_no_event", {"-l1", "-x3"}, "abc\n", "abc\n", 0},
    {"letters_nothing_cut_no_event", {"-L9", "-x3"}, "abc\n", "abc\n", 0},
    {"words_on", {"-s2", "-x4"}, words_line, "   two  three\tfour five  \n", 2},
    {"words_on_off", {"-s2", "-S3"}, words_line, "   two  three\t\n", 0},
    {"words_nothing_cut_no_event", {"-S9", "-x4"}, words_line, words_line, 0},
    {"delims_first", {"-d(", "-D)", "-x5"}, key_line, "a", 2},
    {"delims_last", {"-d(", "-D)", "-n0"}, key_line, "b", 0},
    {"delims_with", {"-d(", "-D)", "-n1"}, key_line, "(a)", 0},
    {"delims_last_with", {"-d(", "-D)", "-n0", "-n1"}, key_line, "(b)", 0},
    {"delims_left_only", {"-d="}, key_line, "(a) and (b) end\n", 0},
    {"delims_right_only_last", {"-D ", "-n0"}, key_line, "key=(a) and (b)", 0},
    {"delims_missing_drops", {"-dx", "-D)", "-x5"}, key_line + "xz)\n", "z", 2},
    {"delims_second_pair", {"-dx", "-d(", "-D]", "-D)"}, key_line, "a", 0},
    {"delims_empty_pair_whole_line", {"-dx", "-d", "-x5"}, "abc\n", "abc\n", 2},
    {"delims_no_case", {"-dKEY=", "-C2"}, "Key=Value\n", "Value\n", 0},
    {"delims_no_case_all", {"-dKEY=", "-C0"}, "Key=Value\n", "Value\n", 0},
    {"delims_case", {"-dKEY=", "-C1", "-C3"}, "Key=Value\n", "", 0},
    {"delims_empty_line_dropped", {"-:", "-c", "-dx", "-x5"}, "", "", 0},
    {"delims_empty_line_empty_pair", {"-:", "-c", "-d", "-x5"}, "", "", 2},
    // A dropped line ends its pass: the grip step never sees it.
    {"dropped_line_ends_pass", {"-dx", "-gabc", "-x21"}, "abc\n", "", 0},
};

// Replacement scans left to right without overlap and never rescans inserted text: aaaa with aa to
// b gives bb, and aaa with a to aa gives six a. Pairs run in sequence, and an unpaired -q or -r is
// ignored. Each -j1/-j2 sets the mode of the q pair in the same position, and -j4 acts only on Q.
// Event 6 is reported for an unchanged line, a round trip back to the original, and a later pair
// that finds nothing after an earlier one changed the line.
const Golden replace_cases[] = {
    {"rule_not_edge_case", {"-qab", "-rX"}, "aaab\n", "aaX\n", 0},
    {"non_overlapping", {"-qaa", "-rb"}, "aaaa\n", "bb\n", 0},
    {"not_rescanned", {"-qa", "-raa"}, "aaa\n", "aaaaaa\n", 0},
    {"empty_replacement_deletes", {"-qab", "-r"}, "xaby\n", "xy\n", 0},
    {"empty_search_all_mode", {"-q", "-rX", "-x6"}, "line\n", "line\n", 2},
    {"empty_search_prefix_mode", {"-j2", "-q", "-r> "}, "a\nb\n", "> a\n> b\n", 0},
    {"no_case", {"-Qab", "-RX"}, "AbaB\n", "XX\n", 0},
    {"case_unchanged_event", {"-qab", "-rX", "-x6"}, "AbaB\n", "AbaB\n", 2},
    {"pairs_chain", {"-qa", "-rb", "-qb", "-rc"}, "ab\n", "cc\n", 0},
    {"unpaired_ignored", {"-qa", "-qb", "-rX"}, "ab\n", "Xb\n", 0},
    {"unpaired_replacement_ignored", {"-qa", "-rX", "-rY"}, "ab\n", "Xb\n", 0},
    {"prefix_mode", {"-j2", "-qab", "-rX"}, "abab\nxab\n", "Xab\nxab\n", 0},
    {"modes_by_position", {"-j1", "-j2", "-qa", "-rX", "-qb", "-rY"}, "abab\nbab\n", "XbXb\nYXb\n", 0},
    {"j4_not_for_q", {"-j4", "-qa", "-rX"}, "aa\n", "XX\n", 0},
    {"j2_not_for_Q", {"-j2", "-Qa", "-RX"}, "aa\n", "XX\n", 0},
    {"j4_for_Q", {"-j4", "-QA", "-RX"}, "aa\n", "Xa\n", 0},
    {"q_then_Q", {"-qa", "-rB", "-Qb", "-Rc"}, "ab\n", "cc\n", 0},
    {"event6_unchanged", {"-x6", "-qa", "-rb"}, "xyz\n", "xyz\n", 2},
    {"event6_changed", {"-x6", "-qa", "-rb"}, "a\n", "b\n", 0},
    {"event6_same_text", {"-x6", "-qa", "-ra"}, "a\n", "a\n", 2},
    {"event6_round_trip", {"-x6", "-qa", "-rb", "-qb", "-ra"}, "a\n", "a\n", 2},
    {"event6_second_pass", {"-x6", "-qa", "-rb", "-Qz", "-RY"}, "a\n", "b\n", 2},
    {"replace_before_grip", {"-l2", "-qb", "-rX", "-gXc"}, "abc\nzzz\n", "Xc\n", 0},
};

// Only the first -G counts. Several -g strings match any by default and all with -J1 or -J0, while
// -J2 leaves grip alone. Mode 0 compares against the whole line including its line end. -!n passes
// n lines after each gripped line, starts closed, ignores a negative n, and keeps its window
// across the -: line and the input. Event 7 means a line was gripped, and event 21 means one was
// dropped.
const Golden grip_cases[] = {
    {"grip_default_mode", {"-gfoo", "-x7"}, "xfooy\nFOO\nbar\n", "xfooy\n", 2},
    {"grip_no_case_mode", {"-gfoo", "-G3"}, "xfooy\nFOO\nbar\n", "xfooy\nFOO\n", 0},
    {"grip_first_G_counts", {"-gfoo", "-G3", "-G0"}, "FOO\n", "FOO\n", 0},
    {"grip_any", {"-gfoo", "-gbar"}, "foo bar\nfoo\nbar\nx\n", "foo bar\nfoo\nbar\n", 0},
    {"grip_all", {"-gfoo", "-gbar", "-J1"}, "foo bar\nfoo\nbar\n", "foo bar\n", 0},
    {"grip_all_J0", {"-gfoo", "-gbar", "-J0"}, "foo bar\nfoo\n", "foo bar\n", 0},
    {"grip_J2_not_grip", {"-gfoo", "-gbar", "-J2"}, "foo\n", "foo\n", 0},
    {"grip_none_event", {"-gX", "-x7"}, "a\n", "", 0},
    {"grip_drop_event", {"-gX", "-x21"}, "a\n", "", 2},
    {"grip_window", {"-gX", "-!2", "-x21"}, "X\na\nb\nc\nX\nd\n", "X\na\nb\nX\nd\n", 2},
    {"grip_window_no_drop", {"-gX", "-!2", "-x21"}, "X\na\nX\nb\n", "X\na\nX\nb\n", 0},
    {"grip_window_starts_closed", {"-gX", "-!1"}, "a\nb\nX\nc\nd\n", "X\nc\n", 0},
    {"grip_window_negative", {"-gX", "-!-3"}, "X\na\n", "X\n", 0},
    {"grip_window_across_sources", {"-:X", "-gX", "-!1"}, "a\nb\n", "Xa\n", 0},
    {"grip_whole_line_mode_sees_newline", {"-gabc", "-G0"}, "abc\n", "", 0},
    {"grip_wildcard_mode", {"-gabc*", "-G10"}, "abc\nxabc\n", "abc\n", 0},
    {"grip_inside_wildcard", {"-gb?d", "-G11"}, "abcde\nbd\n", "abcde\n", 0},
    {"grip_empty_string", {"-g"}, "a\n\nb\n", "a\n\nb\n", 0},
    {"grip_empty_string_mode0", {"-g", "-G0"}, "a\n", "", 0},
    {"grip_empty_line_in_window", {"-:", "-:", "-c", "-g", "-!1"}, "", "", 0},
};

// A plain string argument deletes lines containing it, case-sensitively unless -C1 or -C0 is
// given. -~ strings and plain words combine, any one deleting by default and all required with
// -J2. The test sees the line after replacement, and an empty string never matches.
const Golden nongrip_cases[] = {
    {"plain_string_deletes", {"-x16", "tmp"}, "a tmp\nb\nTMP\n", "b\nTMP\n", 2},
    {"plain_string_no_case", {"-C1", "tmp"}, "a tmp\nb\nTMP\n", "b\n", 0},
    {"plain_string_C0", {"-C0", "tmp"}, "TMP\nb\n", "b\n", 0},
    {"plain_string_C2_only", {"-C2", "tmp"}, "TMP\n", "TMP\n", 0},
    {"tilde_and_plain", {"-~a", "b"}, "a\nb\nc\n", "c\n", 0},
    {"all_required", {"-~a", "-~b", "-J2"}, "a\nab\nb\n", "a\nb\n", 0},
    {"all_required_J1_not", {"-~a", "-~b", "-J1"}, "a\nc\n", "c\n", 0},
    {"nothing_deleted_no_event", {"-~zz", "-x16"}, "a\n", "a\n", 0},
    {"sees_final_line", {"-qtmp", "-rX", "tmp"}, "tmp\n", "X\n", 0},
    {"empty_string_never_found", {"-~"}, "a\n", "a\n", 0},
};


// The four tables share one fixture and one test body, and golden_name makes each case's name its
// test name.
INSTANTIATE_TEST_SUITE_P(Fields, MatchingGolden, ::testing::ValuesIn(field_cases), golden_name);
INSTANTIATE_TEST_SUITE_P(Replace, MatchingGolden, ::testing::ValuesIn(replace_cases), golden_name);
INSTANTIATE_TEST_SUITE_P(Grip, MatchingGolden, ::testing::ValuesIn(grip_cases), golden_name);
INSTANTIATE_TEST_SUITE_P(NonGrip, MatchingGolden, ::testing::ValuesIn(nongrip_cases), golden_name);

// Formerly: a result longer than a 16-bit length ended the process with
// "Fail to replace: line too long!" and status 1.
TEST(ReplaceLineTooLongFault, LongResultIsWritten) {
    // Each a becomes the whole replacement, so 21842 a with bbbb makes an 87368-byte line, beyond
    // 16 bits. Plus its line end, 21842 stays under the reader's 21844 width, so the input line
    // arrives in one piece.
    const struct {
        std::size_t as;
        const char* replacement;
    } cases[] = {{20000, "bb"}, {21842, "bbbb"}, {10000, "bb"}};
    for (const auto& c : cases) {
        RunOutput r = run_vorel({"-qa", std::string("-r") + c.replacement},
                                std::string(c.as, 'a') + "\n");
        // The expected length is the count times the replacement length, for example 20000 × 2 =
        // 40000.
        const std::size_t n = c.as * std::strlen(c.replacement);
        EXPECT_EQ(r.out, std::string(n, 'b') + "\n") << c.as;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(ReplaceLineTooLongFault, LongResultGoesOnThroughTheLaterStages) {
    // The 40000-byte result must still reach the grip stage: it contains bbb, so it is gripped
    // (event 7, status 2), while zzz is dropped.
    RunOutput r = run_vorel({"-qa", "-rbb", "-gbbb", "-x7"}, std::string(20000, 'a') + "\nzzz\n");
    EXPECT_EQ(r.out, std::string(40000, 'b') + "\n");
    EXPECT_EQ(r.status, 2);
}

// The work buffer of replacement is process-wide: it counts as one live
// block in the run that first allocates it, and in no later run.
TEST(ReplaceWorkBuffer, CountsInTheFirstRunOnly) {
    // Reads the number after level= on stderr, which each run here requests with -X99. -999 stands
    // for a missing report, so the comparisons that follow fail.
    auto level = [](std::vector<std::string> args) {
        RunOutput r = run_vorel(args, "");
        std::size_t at = r.err.find("level=");
        EXPECT_NE(at, std::string::npos) << r.err;
        return at == std::string::npos ? -999 : std::stoi(r.err.substr(at + 6));
    };
    // The baseline is a run with one -: line and no replacement.
    const int plain = level({"-X99", "-:a", "-c"});
    // One replacement pair adds exactly one live block.
    EXPECT_EQ(level({"-X99", "-:a", "-c", "-qa", "-rb"}), plain + 1);
    // A result beyond the base capacity grows the buffer for one call only.
    EXPECT_EQ(level({"-X99", "-:" + std::string(20000, 'a'), "-:a", "-c", "-qa", "-rbb"}), plain + 1);
    // -; starts a second segment in the same process, and only that segment has -X99, so only its
    // level is reported.
    const int second_plain = level({"-:a", "-c", "-;", "-X99", "-:a", "-c"});
    // The buffer allocated in the first segment is not counted again in the second, so the level
    // equals the plain second-segment level.
    EXPECT_EQ(level({"-:a", "-c", "-qa", "-rb", "-;", "-X99", "-:a", "-c", "-qa", "-rb"}), second_plain);
}

}  // namespace
