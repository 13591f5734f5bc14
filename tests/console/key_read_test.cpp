// The key exit code of -$ on the recording console: every -j20..-j28 mode,
// key lists with extended entries, echo and bell, Esc, and the countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_read.h"
#include "support/args.h"
#include "support/recording_console.h"
#include "support/run_vorel.h"

namespace {

// Puts a program name in front of args, as a real command line has, builds the option lists and
// reads the key settings from them.
KeyReadSettings settings_of(const std::vector<std::string>& args) {
    return read_key_settings(build_option_lists(with_program(args)));
}

// Runs the read with the echo going to a file, and returns the echo.
std::string read_with_echo(const KeyReadSettings& s, int16_t& result) {
    // The echo goes to a file in a temporary directory, read back only after close_out_stream; a
    // failed open is reported, but the read still runs.
    TempDir dir;
    OutStream echo;
    if (!open_out_file(echo, dir.file("echo").c_str(), false)) ADD_FAILURE() << "echo file";
    result = key_exit_code(s, echo);
    close_out_stream(echo);
    return dir.read("echo");
}

TEST(KeySettings, ModesSlotsAndJoinedKeys) {
    // The five even modes come joined in one argument. The -& values fill the slots in order:
    // timeout 5, beep second -1, flash 3, default key 300, and 9 is not among the key fields. The
    // -$ texts are joined, and -/255 puts byte 255 before the ';'.
    KeyReadSettings s = settings_of({"-j20j22j24j26j28", "-&5", "-&-1", "-&3", "-&300", "-&9",
                                     "-$a", "-/255$;", "-$b"});
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.keys, "a\xff;b");
    EXPECT_TRUE(s.fold_case);
    EXPECT_TRUE(s.echo);
    EXPECT_FALSE(s.escape_ends);
    EXPECT_TRUE(s.beep_wrong);
    EXPECT_TRUE(s.code_result);
    EXPECT_FALSE(s.clear_typeahead);
    EXPECT_FALSE(s.loop);
    EXPECT_TRUE(s.wait);
    EXPECT_TRUE(s.extended_keys);
    EXPECT_EQ(s.timeout, 5);
    EXPECT_EQ(s.beep_at, -1);
    EXPECT_EQ(s.flash, 3);
    EXPECT_EQ(s.default_key, 300);

    // The odd modes turn off echo, bell and waiting and turn on clearing typeahead and looping; an
    // empty -$ still makes the read active.
    KeyReadSettings t = settings_of({"-j21j23j25j27", "-$"});
    EXPECT_TRUE(t.active);
    EXPECT_TRUE(t.keys.empty());
    EXPECT_FALSE(t.echo);
    EXPECT_FALSE(t.beep_wrong);
    EXPECT_TRUE(t.clear_typeahead);
    EXPECT_FALSE(t.wait);
    EXPECT_TRUE(t.loop);
    EXPECT_EQ(t.timeout, 0);

    // Without -$ the read stays inactive whatever the modes and slots say.
    EXPECT_FALSE(settings_of({"-j20", "-&5"}).active);
}

// A code typed into the recording console and the time in milliseconds at which it becomes
// readable.
struct Typed {
    int code;
    int64_t at_ms;
};

struct KeyCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<Typed> keys;  // an extended key is 0 and its second code
    int16_t result;
    std::string echo;
    // How many typed codes are still queued once the read has ended.
    std::size_t left_unread = 0;
    int64_t min_ms = 0;       // the read ended no earlier than this
    int64_t max_ms = 1 << 30; // and no later than this
    // False gives the console no keyboard, so the read can only wait out its countdown.
    bool keyboard = true;
};

class KeyRead : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRead, ResultEchoAndTime) {
    const KeyCase& c = GetParam();
    RecordingConsole con;
    con.keyboard = c.keyboard;
    for (const Typed& k : c.keys) con.type(k.code, k.at_ms);
    // Preset to a value no case expects, so a read that never stores its result fails.
    int16_t result = -999;
    std::string echo = read_with_echo(settings_of(c.args), result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(con.keys.size(), c.left_unread);
    EXPECT_GE(con.now_ms, c.min_ms);
    EXPECT_LE(con.now_ms, c.max_ms);
    // No case may leave the read waiting on a key that never comes.
    EXPECT_FALSE(con.blocked_for_ever);
    ASSERT_FALSE(con.log.empty());
    EXPECT_EQ(con.log.back(), "release");  // the terminal gets its mode back
}

const std::string ext_list_a = "-$a";
// With -j28, the entries 255 and ';' (code 59) make one extended entry, so a is place 1, the key 0
// then 59 is 2, and b is 3. Without -j28 each byte counts, and b is 4.
const std::string ext_list_rest = "-/255$;b";  // keys a, 255, ';', b

// The result is the key's 1-based place in the list, 0 without a list or on Esc, and the code
// itself under -j24. A wrong key echoes the bell and is read again unless -j26 is given. In
// timeout_default_key, -&89 ends the read after ten seconds as if 'Y', place 1, were typed. In
// wrong_key_restarts_countdown, 'x' at 1500 ms restarts the 2 seconds, ending near 3500.
const KeyCase key_cases[] = {
    // Without a list.
    {"any_key_gives_0", {"-$"}, {{'x', 0}}, 0, "x"},
    {"any_key_code", {"-$", "-j24"}, {{'x', 0}}, 'x', "x"},
    {"any_key_echo_folded", {"-$", "-j20", "-j24"}, {{'x', 0}}, 'x', "X"},
    {"any_key_no_echo", {"-$", "-j21"}, {{'x', 0}}, 0, ""},
    {"extended_echoed", {"-$"}, {{0, 0}, {59, 0}}, 0, "[59]"},
    {"extended_code_left_unread", {"-$", "-j24"}, {{0, 0}, {59, 0}}, 0, "", 1},
    {"esc_no_echo", {"-$"}, {{27, 0}}, 0, ""},
    {"esc_code", {"-$", "-j24"}, {{27, 0}}, 27, ""},
    {"esc_ordinary_echoed", {"-$", "-j22"}, {{27, 0}}, 0, "\x1b"},
    // With a list.
    {"position", {"-$abc"}, {{'b', 0}}, 2, "b"},
    {"joined_texts", {"-$ab", "-$cd"}, {{'d', 0}}, 4, "d"},
    {"fold_key", {"-$abc", "-j20"}, {{'B', 0}}, 2, "B"},
    {"fold_list", {"-$ABC", "-j20"}, {{'c', 0}}, 3, "C"},
    {"case_counts", {"-$abc"}, {{'B', 0}, {'a', 0}}, 1, "\aa"},
    {"wrong_then_right", {"-$abc"}, {{'x', 0}, {'c', 0}}, 3, "\ac"},
    {"no_loop_wrong_key", {"-$abc", "-j26"}, {{'x', 0}}, 0, "x"},
    {"no_loop_extended", {"-$abc", "-j26"}, {{0, 0}, {59, 0}}, 0, "[59]"},
    {"no_beep", {"-$abc", "-j23"}, {{'x', 0}, {'a', 0}}, 1, "a"},
    {"no_echo_bell_stays", {"-$abc", "-j21"}, {{'x', 0}, {'a', 0}}, 1, "\a"},
    {"list_code_result", {"-$abc", "-j24"}, {{'b', 0}}, 'b', "b"},
    {"esc_ends", {"-$abc"}, {{27, 0}}, 0, ""},
    {"esc_in_list_still_ends", {"-$a", "-/27$b"}, {{27, 0}}, 0, ""},
    {"esc_ends_code", {"-$abc", "-j24"}, {{27, 0}}, 27, ""},
    {"esc_ordinary_wrong", {"-$abc", "-j22"}, {{27, 0}, {'b', 0}}, 2, "\ab"},
    // Extended entries: the list a, 255, ';', b.
    {"ext_entry", {"-j28", ext_list_a, ext_list_rest}, {{0, 0}, {59, 0}}, 2, "[59]"},
    {"ext_after_entry", {"-j28", ext_list_a, ext_list_rest}, {{'b', 0}}, 3, "b"},
    {"ext_second_byte_no_key", {"-j28", ext_list_a, ext_list_rest}, {{';', 0}, {'a', 0}}, 1, "\aa"},
    {"ext_code_result", {"-j28", "-j24", ext_list_a, ext_list_rest}, {{0, 0}, {59, 0}}, 59, "[59]"},
    {"ext_wrong_key", {"-j28", ext_list_a, ext_list_rest}, {{0, 0}, {60, 0}, {'a', 0}}, 1, "\aa"},
    {"ext_code_255_no_match", {"-j28", ext_list_a, ext_list_rest}, {{255, 0}, {'b', 0}}, 3, "\ab"},
    {"ext_needs_j28", {ext_list_a, ext_list_rest}, {{0, 0}, {59, 0}, {'b', 0}}, 4, "\ab"},
    {"ext_fold_keeps_second", {"-j28", "-j20", "-$a", "-/255$x", "-$b"}, {{0, 0}, {'x', 0}}, 2, "[120]"},
    // Waiting.
    {"no_wait_nothing_typed", {"-$abc", "-j27"}, {{'a', 500}}, 0, "", 1, 0, 0},
    {"no_wait_typed_ahead", {"-$abc", "-j27"}, {{'c', 0}}, 3, "c"},
    {"typeahead_cleared", {"-$ab", "-j25"}, {{'a', 0}, {'b', 100}}, 2, "b", 0, 100},
    {"timeout_default_key", {"-&10", "-&0", "-&5", "-&89", "-$YN"}, {}, 1, "Y", 0, 10000, 10200},
    {"timeout_alone", {"-&10", "-$YN"}, {}, 0, "", 0, 10000, 10200},
    {"timeout_default_key_256_ends", {"-&1", "-&0", "-&0", "-&256", "-$YN"}, {}, 0, "", 0, 1000, 1100},
    {"key_before_timeout", {"-&10", "-$YN"}, {{'N', 3000}}, 2, "N", 0, 3000, 3100},
    {"wrong_key_restarts_countdown", {"-&2", "-$YN"}, {{'x', 1500}}, 0, "\a", 0, 3500, 3700},
    {"zero_timeout_waits_for_key", {"-&0", "-$abc"}, {{'a', 2000}}, 1, "a", 0, 2000, 2000},
    {"no_keyboard", {"-$abc"}, {}, 0, "", 0, 0, 100, false},  // one tick of countdown
    {"no_keyboard_timeout", {"-&1", "-$abc"}, {}, 0, "", 0, 1000, 1100, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyRead, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The countdown: shown from the flash second on, calm colours then red and
// blinking for the last two seconds, the cells put back, the default key.
TEST(Countdown, FlashColoursAndDefaultKey) {
    RecordingConsole con;
    con.screen.right = 80;
    // The arguments are timeout 10 s, no beep second, shown from second 5, and default key 0x159,
    // of which only the low byte 0x59 (89) is pushed. The saved cells run from ten columns left of
    // the right edge to it on row 1. Attribute 62 is written for seconds 5 to 3 and 206 for 2 to
    // 0.
    countdown_wait(10, 0, 5, 0x159);
    const std::vector<std::string> expected = {
        "save 70 1 80 1",
        "write 70 1 62 ' 5 '",
        "write 70 1 62 ' 4 '",
        "write 70 1 62 ' 3 '",
        "write 70 1 206 ' 2 '",
        "write 70 1 206 ' 1 '",
        "write 70 1 206 ' 0 '",
        "restore",
        "push 89",  // the low byte of the default key
    };
    EXPECT_EQ(con.calls({"save", "write", "restore", "push"}), expected);
    EXPECT_TRUE(con.calls({"tone"}).empty());
}

TEST(Countdown, BeepsOnceAtItsSecond) {
    RecordingConsole con;
    // Timeout 3 with a beep at second 2 gives one 200 ms tone of 440 Hz; flash 0 shows nothing,
    // and default key 0 pushes nothing.
    countdown_wait(3, 2, 0, 0);
    const std::vector<std::string> expected = {"tone 440", "pause 200", "off"};
    EXPECT_EQ(con.calls({"tone", "pause", "off"}), expected);
    EXPECT_TRUE(con.calls({"save", "write", "push"}).empty());
    EXPECT_GE(con.now_ms, 3000);
}

TEST(Countdown, KeyEndsItAndKeepsDefaultBack) {
    RecordingConsole con;
    con.screen.right = 40;
    // A key at 1200 ms ends the wait there: 3 and then, past the first second, 2 have been shown;
    // the cells are put back, and with a key typed no default is pushed.
    con.type('k', 1200);
    countdown_wait(3, 0, 3, 'd');
    const std::vector<std::string> expected = {"save 30 1 40 1", "write 30 1 62 ' 3 '",
                                               "write 30 1 206 ' 2 '", "restore"};
    EXPECT_EQ(con.calls({"save", "write", "restore", "push"}), expected);
    EXPECT_EQ(con.now_ms, 1200);
}

TEST(Countdown, DefaultKeyWithZeroLowByteIsNoKey) {
    RecordingConsole con;
    // 0x200 has a zero low byte, so nothing is pushed even when the countdown runs out.
    countdown_wait(1, 0, 0, 0x200);
    EXPECT_TRUE(con.calls({"push"}).empty());
    EXPECT_GE(con.now_ms, 1000);
}

TEST(Countdown, NoTimeoutNoFlash) {
    for (int16_t timeout : {int16_t(0), int16_t(-1)}) {
        RecordingConsole con;
        // With timeout 0 or -1 nothing is drawn though flash is 5, yet 'd' (100) is still pushed;
        // 0 costs at most one 100 ms tick, and -1 none.
        countdown_wait(timeout, 0, 5, 'd');
        EXPECT_TRUE(con.calls({"save", "write", "restore"}).empty());
        EXPECT_EQ(con.calls({"push"}), std::vector<std::string>{"push 100"});
        EXPECT_LE(con.now_ms, timeout == 0 ? 100 : 0);  // one tick, or none
    }
}

}  // namespace
