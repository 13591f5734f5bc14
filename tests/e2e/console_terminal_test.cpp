// The console in a real terminal: keys typed into a pseudo-terminal, the
// echo, breaks, the terminal's mode given back, and what the screen shows
// after -& actions, the countdown and a header's clear to end of line.
// Also the same options without any terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/args.h"
#include "support/child_state.h"
#include "support/run_vorel.h"
#include "support/terminal_session.h"

namespace {

// The five -& values before the screen slots; the fifth is the break code.
std::vector<std::string> break_code(int code) {
    return {"-&0", "-&0", "-&0", "-&0", "-&" + std::to_string(code)};
}

struct KeyCase {
    const char* name;
    std::vector<std::string> args;
    std::string typed;
    int status;
    std::string shown;  // what the terminal received
};

class TypedKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TypedKey, StatusEchoAndModeBack) {
    const KeyCase& c = GetParam();
    PtySession s(with(c.args, {"-c0"}));
    ASSERT_TRUE(s.wait_for_keyboard());
    s.type(c.typed);
    EXPECT_EQ(s.finish(), c.status);
    EXPECT_EQ(s.output, c.shown);
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
}

const std::string f1_list_a = "-$a";
const std::string f1_list_rest = "-/255$;b";  // keys a, 255 ';' (F1), b

const KeyCase key_cases[] = {
    {"letter_position", {"-$abc"}, "b", 2, "b"},
    {"wrong_key_rings", {"-$abc"}, "xc", 3, "\ac"},
    {"f1_xterm", {"-j28", f1_list_a, f1_list_rest}, "\x1bOP", 2, "[59]"},
    {"f1_vt220", {"-j28", f1_list_a, f1_list_rest}, "\x1b[11~", 2, "[59]"},
    {"after_extended_entry", {"-j28", f1_list_a, f1_list_rest}, "b", 3, "b"},
    {"up_arrow_no_list", {"-$"}, "\x1b[A", 0, "[72]"},
    {"left_arrow_application", {"-$"}, "\x1bOD", 0, "[75]"},
    {"page_down", {"-$"}, "\x1b[6~", 0, "[81]"},
    {"delete_key", {"-$"}, "\x1b[3~", 0, "[83]"},
    {"alt_letter", {"-$"}, "\x1bx", 0, "[45]"},
    {"esc_ends_silently", {"-$abc"}, "\x1b", 0, ""},
    {"esc_code", {"-$abc", "-j24"}, "\x1b", 27, ""},
    {"enter_is_13", {"-$", "-j24"}, "\r", 13, "\r"},
    {"ctrl_z_is_a_key", {"-$", "-j24", "-j21"}, "\x1a", 26, ""},
    {"backspace_is_8", {"-$", "-j24", "-j21"}, "\x7f", 8, ""},
    {"ctrl_c_breaks", with(break_code(7), {"-$abc"}), "\x03", 7, ""},
    {"ctrl_backslash_breaks", with(break_code(9), {"-$abc"}), "\x1c", 9, ""},
    // Break code 0: the break's own signal ends the run.
    {"break_without_code", {"-$abc"}, "\x03", 128 + SIGINT, ""},
    {"quit_key_without_code", {"-$abc"}, "\x1c", 128 + SIGQUIT, ""},
    {"break_during_tune", with(break_code(6), {"-Z1", "-Z20000"}), "\x03", 6, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, TypedKey, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalBreak, SignalsDuringKeyWait) {
    for (int sig : {SIGINT, SIGQUIT}) {
        PtySession s(with(break_code(5), {"-$abc", "-c0"}));
        ASSERT_TRUE(s.wait_for_keyboard());
        s.signal(sig);
        EXPECT_EQ(s.finish(), 5) << sig;
        EXPECT_EQ(s.output, "");
        EXPECT_TRUE(same_mode(s.initial_mode, s.mode())) << sig;
    }
}

TEST(TerminalBreak, AfterWrongKeyOutputIsFlushed) {
    PtySession s(with(break_code(4), {"-$abc", "-c0"}));
    ASSERT_TRUE(s.wait_for_keyboard());
    s.type("x");
    ASSERT_TRUE(s.wait_for_output("\a"));
    s.type("\x03");
    EXPECT_EQ(s.finish(), 4);
    EXPECT_EQ(s.output, "\a");
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
}

TEST(TerminalBreak, EndingSignalGivesModeBack) {
    PtySession s({"-$abc", "-c0"});
    ASSERT_TRUE(s.wait_for_keyboard());
    s.signal(SIGTERM);
    EXPECT_EQ(s.finish(), 128 + SIGTERM);
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
}

// The terminal hangs up (its window is closed), or SIGTERM comes, while a
// run that rewrites a file in place reads a key: the file stays whole, the
// temporary file beside it goes, and the signal ends the run.
TEST(TerminalBreak, EndingSignalDuringKeyReadLeavesTheFileWhole) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        dir.write("a.txt", "a1\n");
        const std::string a = dir.file("a.txt");
        PtySession s({"-f" + a, "-^" + a, "-$abc", "-c0"});
        ASSERT_TRUE(s.wait_for_keyboard());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                                std::filesystem::directory_iterator()),
                  2)
            << "no temporary file";
        if (sig == SIGHUP) s.hang_up();
        else s.signal(sig);
        EXPECT_EQ(s.finish(), 128 + sig);
        EXPECT_EQ(dir.read("a.txt"), "a1\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// A stop request (Ctrl-Z from elsewhere: SIGTSTP) while keys are read: the
// shell has the terminal's own mode while the run is stopped, and the run
// takes raw mode again when it is continued and still reads its key.
TEST(TerminalBreak, StopGivesModeBackUntilContinued) {
    PtySession s({"-$abc", "-c0"});
    ASSERT_TRUE(s.wait_for_keyboard());
    const termios raw = s.mode();
    s.signal(SIGTSTP);
    ASSERT_TRUE(wait_stopped(s.pid()));
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_for_keyboard());
    EXPECT_TRUE(same_mode(raw, s.mode()));
    s.type("b");
    EXPECT_EQ(s.finish(), 2);
    EXPECT_EQ(s.output, "b");
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
}

TEST(TerminalKeys, TimeoutTakesDefaultKey) {
    PtySession s({"-&1", "-&0", "-&0", "-&89", "-$YN", "-c0"});
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.output, "Y");
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
}

TEST(TerminalKeys, KeysTypedDuringTuneAreReadAfterIt) {
    PtySession s({"-Z1", "-Z300", "-$abc", "-c0"});
    ASSERT_TRUE(s.wait_for_keyboard());  // taken at the first note's poll
    s.type("c");
    EXPECT_EQ(s.finish(), 3);
    EXPECT_EQ(s.output, "c");
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
}

// A run in the background of its terminal gets no keys and leaves the
// terminal's mode alone (setting it would stop the run): the key read ends
// at once with 0.
TEST(TerminalKeys, BackgroundRunGetsNoKeys) {
    TmuxSession t("set -m\n\"$VOREL\" '-$YN' -c0 </dev/null >/dev/null & wait $!; "
                  "echo $? > status\n",
                  60, 10);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_file("status"));
    EXPECT_EQ(t.read("status"), "0\n");
}

// The echo goes to the decoration stream: the output (here a file), the
// error stream under -V (here the terminal), or the -^ file.
TEST(TerminalKeys, EchoFollowsDecorationStream) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string stdout_file, terminal, out_file;
    };
    const std::string out = dir.file("out");
    const Case cases[] = {
        {{"-$abc", "-:line", "-c0"}, "bline", "", ""},
        {{"-V", "-$abc", "-:line", "-c0"}, "line", "b", ""},
        {{"-^" + out, "-$abc", "-:line", "-c0"}, "", "", "bline"},
    };
    for (const Case& c : cases) {
        PtyOptions o;
        o.stdout_path = dir.file("stdout");
        PtySession s(c.args, o);
        ASSERT_TRUE(s.wait_for_keyboard());
        s.type("b");
        EXPECT_EQ(s.finish(), 2);
        EXPECT_EQ(dir.read("stdout"), c.stdout_file);
        EXPECT_EQ(s.output, c.terminal);
        EXPECT_EQ(dir.read("out"), c.out_file);
    }
}

// Without a controlling terminal nothing is written for the screen or the
// speaker, and a key read ends at once with 0.
TEST(NoTerminal, NothingWrittenNoKeyWaits) {
    const std::vector<std::vector<std::string>> cases = {
        {"-$abc", "-:x", "-c0"},
        {"-&0", "-&0", "-&0", "-&0", "-&0", "-&1", "-&1", "-&1", "-&1", "-&1", "-&1", "-:x", "-c0"},
        {"-z440", "-Z30", "-z880", "-Z30", "-:x", "-c0"},
        {"-&0", "-&0", "-&5", "-&0", "-$", "-:x", "-c0"},
    };
    for (const auto& args : cases) {
        RunOutput r = run_vorel(args, "");
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.out, "x") << args[0];
        EXPECT_EQ(r.err, "") << args[0];
    }
}

TEST(NoTerminal, TimeoutStillTakesDefaultKey) {
    RunOutput r = run_vorel({"-&1", "-&0", "-&0", "-&78", "-$YN", "-c0"}, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "N");
}

// Without a speaker device the tune is synthesised on the default audio
// output; here that output is the audio library's file plugin, so the
// samples can be looked at: a square wave of the note's frequency for the
// note's duration, nothing for a rest.
TEST(Sound, TuneSynthesisedOnAudioOutput) {
    TempDir dir;
    dir.write("asound.conf", "pcm.!default { type file slave.pcm { type null } file \"" +
                                 dir.file("samples.raw") + "\" format \"raw\" }\n");
    RunOptions o;
    o.env = {"ALSA_CONFIG_PATH=" + dir.file("asound.conf")};
    RunOutput r = run_vorel({"-z440", "-Z200", "-z0", "-Z100", "-z880", "-Z100", "-:x", "-c0"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "x");
    EXPECT_EQ(r.err, "");
    const std::string raw = dir.read("samples.raw");
    const std::size_t frames_per_ms = 44100 / 1000;  // 44.1, rounded down per note below
    ASSERT_GE(raw.size(), 2 * (200 + 100) * frames_per_ms);
    ASSERT_LE(raw.size(), 2 * (200 + 100) * (frames_per_ms + 1));  // the rest adds nothing
    auto sign_changes = [&](std::size_t from, std::size_t frames) {
        int changes = 0;
        for (std::size_t i = from + 1; i < from + frames; ++i) {
            auto sample = [&](std::size_t k) {
                return static_cast<int16_t>(static_cast<unsigned char>(raw[2 * k]) |
                                            static_cast<unsigned char>(raw[2 * k + 1]) << 8);
            };
            if ((sample(i) < 0) != (sample(i - 1) < 0)) ++changes;
        }
        return changes;
    };
    // Two changes per period: 440 Hz for 200 ms, then 880 Hz for 100 ms.
    EXPECT_NEAR(sign_changes(0, 8820), 176, 2);
    EXPECT_NEAR(sign_changes(8820, 4410), 176, 2);
}

// ---- the screen, as tmux shows it ---------------------------------------------

const char* const fill_screen = "printf 'row1\\nrow2\\nrow3\\nrow4\\nrow5\\nrow6\\nabcdefghij'\n";

// Arguments for the shell, each in single quotes.
std::string quoted(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += " '" + a + "'";
    return s;
}

struct ScreenCase {
    const char* name;
    std::vector<std::string> args;    // -& values from the column slot on
    std::vector<std::string> rows;    // the first seven rows afterwards
    std::pair<int, int> cursor;       // 0-based column, row
};

class TerminalScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TerminalScreen, ScreenAndCursor) {
    const ScreenCase& c = GetParam();
    TmuxSession t(std::string(fill_screen) + "\"$VOREL\"" + quoted(with(break_code(0), c.args)) +
                      " -c0 </dev/null; echo $? > status\n",
                  40, 10);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_file("status"));
    std::vector<std::string> rows = t.screen();
    rows.resize(7);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(t.cursor(), c.cursor);
}

const ScreenCase screen_cases[] = {
    {"nothing", {},
     {"row1", "row2", "row3", "row4", "row5", "row6", "abcdefghij"}, {10, 6}},
    {"cursor_and_clear_line", {"-&3", "-&2", "-&1"},
     {"row1", "ro", "row3", "row4", "row5", "row6", "abcdefghij"}, {2, 1}},
    {"off_screen_cursor_stays", {"-&41", "-&2", "-&1"},
     {"row1", "row2", "row3", "row4", "row5", "row6", "abcdefghij"}, {10, 6}},
    {"delete_two_lines", {"-&1", "-&2", "-&0", "-&2"},
     {"row1", "row4", "row5", "row6", "abcdefghij", "", ""}, {0, 1}},
    {"delete_negative_one_line", {"-&1", "-&2", "-&0", "-&-5"},
     {"row1", "row3", "row4", "row5", "row6", "abcdefghij", ""}, {0, 1}},
    {"insert_line", {"-&1", "-&2", "-&0", "-&0", "-&1"},
     {"row1", "", "row2", "row3", "row4", "row5", "row6"}, {0, 1}},
    {"clear_screen_last", {"-&5", "-&5", "-&1", "-&0", "-&0", "-&1"},
     {"", "", "", "", "", "", ""}, {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TerminalScreen, ::testing::ValuesIn(screen_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The countdown at the top right: calm colours first, then red and blinking
// for the last two seconds, and the cells blank again afterwards.
TEST(ScreenCountdown, ShownInColourThenCleared) {
    TmuxSession t("printf 'top line text\\n'\n\"$VOREL\" '-&3' '-&0' '-&3' '-$' -c0 </dev/null; "
                  "echo $? > status\n",
                  40, 6);
    ASSERT_TRUE(t.started());
    bool calm_seen = false, urgent_seen = false;
    for (int i = 0; i < 400 && !t.wait_for_file("status", 10); ++i) {
        // One capture with attributes; the text is what is left without them.
        std::vector<std::string> coloured = t.screen(true);
        if (coloured.empty()) continue;
        const std::string& attrs = coloured[0];
        std::string top;
        for (std::size_t k = 0; k < attrs.size(); ++k) {
            if (attrs[k] == '\x1b') {
                k = attrs.find('m', k);
                if (k == std::string::npos) break;
                continue;
            }
            top += attrs[k];
        }
        if (top.size() >= 31 && top.compare(29, 2, " 3") == 0) {
            calm_seen = true;
            EXPECT_NE(attrs.find("46m"), std::string::npos) << attrs;  // cyan background
        }
        if (top.size() >= 31 && top.compare(29, 2, " 1") == 0) {
            urgent_seen = true;
            EXPECT_NE(attrs.find("41m"), std::string::npos) << attrs;  // red background
            EXPECT_NE(attrs.find("5m"), std::string::npos) << attrs;   // blinking
        }
    }
    ASSERT_TRUE(t.wait_for_file("status"));
    EXPECT_TRUE(calm_seen);
    EXPECT_TRUE(urgent_seen);
    EXPECT_EQ(t.screen()[0], "top line text");
}

// A break while the countdown shows: the corner is blank again, and the
// break code 0 ends the run by the break's signal (the shell's trap lets
// the script go on to write the status).
TEST(ScreenCountdown, BreakLeavesNoDigit) {
    TmuxSession t("trap : INT\nprintf 'top line text\\n'\n"
                  "\"$VOREL\" '-&30' '-&0' '-&30' '-$' -c0 </dev/null; echo $? > status\n",
                  40, 6);
    ASSERT_TRUE(t.started());
    bool shown = false;
    for (int i = 0; i < 500 && !shown; ++i) {
        const std::vector<std::string> rows = t.screen();
        shown = !rows.empty() && rows[0].find_first_of("0123456789", 29) != std::string::npos;
        if (!shown) t.wait_for_file("never", 10);
    }
    ASSERT_TRUE(shown) << "no countdown";
    t.send_keys("C-c");
    ASSERT_TRUE(t.wait_for_file("status"));
    EXPECT_EQ(t.read("status"), std::to_string(128 + SIGINT) + "\n");
    EXPECT_EQ(t.screen()[0], "top line text");
}

// ---- keys typed ahead, as a terminal holds them --------------------------------

// Waits until the pane shows `text` (keys typed at a shell's terminal are
// echoed once the terminal has them).
bool wait_for_screen(const TmuxSession& t, const std::string& text, int timeout_ms = 5000) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        for (const std::string& row : t.screen())
            if (row.find(text) != std::string::npos) return true;
        t.wait_for_file("never", 20);
    }
    return false;
}

// The script waits for "go", so keys typed before are ahead of every run.
const char* const wait_for_go = "echo 1 > ready\nwhile [ ! -e go ]; do sleep 0.05; done\n";


// Each run takes one key; what it does not use stays for the next program.
TEST(TypedAhead, KeysServeOneRunEach) {
    TmuxSession t(std::string(wait_for_go) +
                      "\"$VOREL\" '-$YN' -c0 >/dev/null; echo $? > first\n"
                      "\"$VOREL\" '-$YN' -j27 -c0 >/dev/null; echo $? > second\n",
                  60, 10);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_file("ready"));
    t.send_keys("-l YN");
    ASSERT_TRUE(wait_for_screen(t, "YN"));
    t.create("go");
    ASSERT_TRUE(t.wait_for_file("second"));
    EXPECT_EQ(t.read("first"), "1\n");
    EXPECT_EQ(t.read("second"), "2\n");
}

// The tune looks for a break between its notes but takes no key.
TEST(TypedAhead, KeyTypedDuringTuneReachesNextProgram) {
    TmuxSession t("\"$VOREL\" '-^mark' -Bx -Z1500 -c0\n"
                  "\"$VOREL\" '-$kx' -j27 -c0 >/dev/null; echo $? > status\n",
                  60, 10);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_file("mark"));  // written as the tune starts
    t.send_keys("-l k");
    ASSERT_TRUE(t.wait_for_file("status"));
    EXPECT_EQ(t.read("status"), "1\n");
}

// Every extended key as tmux sends it, typed ahead of a run per key: each
// run decodes exactly one key, the last a lone Esc.
TEST(TypedAhead, EveryExtendedKeyAndLoneEscDecoded) {
    struct Key {
        const char* tmux;
        const char* shown;
    };
    const Key keys[] = {
        {"F1", "[59]"},  {"F2", "[60]"},   {"F3", "[61]"},    {"F4", "[62]"},   {"F5", "[63]"},
        {"F6", "[64]"},  {"F7", "[65]"},   {"F8", "[66]"},    {"F9", "[67]"},   {"F10", "[68]"},
        {"F11", "[133]"}, {"F12", "[134]"}, {"Up", "[72]"},   {"Down", "[80]"}, {"Left", "[75]"},
        {"Right", "[77]"}, {"Home", "[71]"}, {"End", "[79]"}, {"PPage", "[73]"}, {"NPage", "[81]"},
        {"IC", "[82]"},  {"DC", "[83]"},   {"M-x", "[45]"},
    };
    std::string script = wait_for_go;
    std::string names, expected;
    for (const Key& k : keys) {
        script += "\"$VOREL\" '-$' -c0 >> keys\n";
        names += std::string(" ") + k.tmux;
        expected += k.shown;
    }
    script += "\"$VOREL\" '-$' -j22 -c0 >> keys\necho 1 > status\n";  // Esc echoed as a key
    expected += "\x1b";
    TmuxSession t(script, 200, 10);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_file("ready"));
    t.send_keys(names + " Escape");
    ASSERT_TRUE(wait_for_screen(t, "^[x^["));  // the terminal echoes Alt+x and Esc last
    t.create("go");
    ASSERT_TRUE(t.wait_for_file("status", 20000));
    EXPECT_EQ(t.read("keys"), expected);
}

// A header on the error stream clears the rest of its row before the
// carriage return, so no old text is left behind it.
TEST(ScreenHeaders, ErrorStreamHeaderClearsRestOfRow) {
    TmuxSession t("printf 'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ\\r'\n"
                  "echo a | \"$VOREL\" -X5 >/dev/null; echo $? > status\n",
                  40, 6);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_file("status"));
    EXPECT_EQ(t.screen()[0], "INPUT [1]: STDIN:");
}

}  // namespace
