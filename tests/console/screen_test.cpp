// Screen actions of -&, the break exit code, and tunes, on the recording
// console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/break_code.h"
#include "console/screen.h"
#include "console/tune.h"
#include "support/args.h"
#include "support/recording_console.h"

namespace {

// Same pattern as the key settings: a program name in front, option lists built, then the screen
// settings read.
ScreenSettings screen_settings_of(const std::vector<std::string>& args) {
    return read_screen_settings(build_option_lists(with_program(args)));
}

// -& values from slot 1 on; the first five (key read and break code) are 0.
std::vector<std::string> screen_args(std::vector<int> from_slot6) {
    // Five zeros fill slots 1 to 5, so the first value given lands in slot 6: screen_args({7, 3})
    // is -&0 five times, then -&7 and -&3.
    std::vector<std::string> args(5, "-&0");
    for (int v : from_slot6) args.push_back("-&" + std::to_string(v));
    return args;
}

struct ActionCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> calls;
};

class ScreenActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ScreenActions, InOrder) {
    const ActionCase& c = GetParam();
    RecordingConsole con;
    perform_screen_actions(screen_settings_of(c.args));
    EXPECT_EQ(con.log, c.calls);
}

// Slots 6 and 7 move the cursor only when both are positive, and slot 8 clears to the end of the
// line. Slots 9 and 10 delete and insert that many times, a negative count meaning once. Slot 11
// clears the screen after all the others, and slot 12 does nothing; slots 1 to 4 alone perform
// nothing.
const ActionCase action_cases[] = {
    {"none", {"-j20"}, {}},
    {"key_values_only", {"-&10", "-&2", "-&5", "-&89"}, {}},
    {"cursor_and_clear_line", screen_args({1, 1, 1}), {"cursor 1 1", "eol"}},
    {"column_without_row", screen_args({10, 0}), {}},
    {"row_without_column", screen_args({0, 4}), {}},
    {"negative_position", screen_args({-3, 4}), {}},
    {"delete_negative_is_one", screen_args({0, 0, 0, -5}), {"delete"}},
    {"delete_three", screen_args({0, 0, 0, 3}), {"delete", "delete", "delete"}},
    {"insert_negative_is_one", screen_args({0, 0, 0, 0, -1}), {"insert"}},
    {"insert_two", screen_args({0, 0, 0, 0, 2}), {"insert", "insert"}},
    {"everything_clear_last", screen_args({7, 3, 1, 1, 1, 1}),
     {"cursor 7 3", "eol", "delete", "insert", "clear"}},
    {"twelfth_ignored", screen_args({0, 0, 0, 0, 0, 0, 1}), {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScreenActions, ::testing::ValuesIn(action_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BreakCode, KeptAcrossRunsUntilReplaced) {
    RecordingConsole con;
    // The fifth -& value sets the break code; installing logs break-on and then break-handler.
    install_break_handler(screen_settings_of({"-&0", "-&0", "-&0", "-&0", "-&7"}));
    EXPECT_EQ(break_exit_code(), 7);
    EXPECT_EQ(con.log, (std::vector<std::string>{"break-on", "break-handler"}));
    install_break_handler(screen_settings_of({"-&0", "-&0", "-&0", "-&0"}));  // only four values
    // Too few values leave the code as it was, so it persists between installs; -2 and 0 each
    // replace it.
    EXPECT_EQ(break_exit_code(), 7);
    install_break_handler(screen_settings_of({"-&0", "-&0", "-&0", "-&0", "-&-2"}));
    EXPECT_EQ(break_exit_code(), -2);
    install_break_handler(screen_settings_of({"-&0", "-&0", "-&0", "-&0", "-&0"}));
    EXPECT_EQ(break_exit_code(), 0);
}

struct TuneCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> calls;
};

class Tune : public ::testing::TestWithParam<TuneCase> {};

TEST_P(Tune, NotesRestsAndPolls) {
    const TuneCase& c = GetParam();
    RecordingConsole con;
    play_tune(screen_settings_of(c.args));
    EXPECT_EQ(con.calls({"tone", "off", "pause", "poll", "release"}), c.calls);
}

// -z gives frequencies and -Z durations: each duration makes a note with the frequency in the same
// place, and a missing or 0 frequency makes a rest. Frequencies past the last duration are
// dropped, and values are unsigned 16-bit (-1 is 65535). A repeat of the same note is split by
// off, and release comes last unless -$ asks for a key read.
const TuneCase tune_cases[] = {
    {"no_durations_no_tune", {"-z440", "-z880"}, {}},
    {"repeated_note_separated", {"-z440", "-Z200", "-z440", "-Z200"},
     {"tone 440", "pause 200", "poll", "off", "tone 440", "pause 200", "poll", "off", "release"}},
    {"missing_frequency_is_rest", {"-Z300", "-Z300", "-z500"},
     {"tone 500", "pause 300", "poll", "off", "pause 300", "poll", "off", "release"}},
    {"extra_frequency_ignored", {"-z440", "-z880", "-Z100"},
     {"tone 440", "pause 100", "poll", "off", "release"}},
    {"different_notes_not_separated", {"-z440", "-z880", "-Z50", "-Z60"},
     {"tone 440", "pause 50", "poll", "tone 880", "pause 60", "poll", "off", "release"}},
    {"unsigned_16_bit", {"-Z-1", "-z-1"}, {"tone 65535", "pause 65535", "poll", "off", "release"}},
    {"rest_between_same_notes", {"-z440", "-z0", "-z440", "-Z10", "-Z20", "-Z30"},
     {"tone 440", "pause 10", "poll", "off", "pause 20", "poll", "off", "tone 440", "pause 30",
      "poll", "off", "release"}},
    {"key_read_keeps_keyboard", {"-z440", "-Z10", "-$"}, {"tone 440", "pause 10", "poll", "off"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Tune, ::testing::ValuesIn(tune_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
