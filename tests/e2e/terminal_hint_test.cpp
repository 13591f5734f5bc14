// A run that reads the terminal because no input was named says so once on
// the error stream (a grep habit, `vorel ERROR server.log`, would otherwise
// wait without a word); nothing changes where lines come from elsewhere or
// the run spoke to the screen itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_vorel.h"
#include "support/terminal_session.h"

namespace {

const std::string hint = "vorel: reading lines from the terminal; end with Ctrl-D, name files with -f";

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct HintCase {
    const char* name;
    std::vector<std::string> args;
    bool stdin_is_file;  // lines from a file, the error stream still the terminal
    std::size_t hints;   // how often the hint is written
};

// One process, two runs reading the terminal: the hint comes once.
const HintCase hint_cases[] = {
    {"grep_habit", {"ERROR"}, false, 1},
    {"no_options", {}, false, 1},
    {"two_runs_one_hint", {"-N1", "-;", "-N1"}, false, 1},
    {"warnings_off_x1", {"-X1"}, false, 0},
    {"warnings_off_x0", {"-X0"}, false, 0},
    {"prompt_written_first", {"-BName? ", "-N1"}, false, 0},
    {"file_named", {"-f/dev/null"}, false, 0},
    {"stdin_named_with_f", {"-f"}, false, 0},
    {"lines_from_a_file", {"ERROR"}, true, 0},
};

class TerminalHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(TerminalHint, WrittenOnlyWhenTheTerminalIsReadUnasked) {
    const HintCase& c = GetParam();
    TempDir dir;
    dir.write("in.txt", "typed\n");
    PtyOptions opt;
    opt.stdin_terminal = !c.stdin_is_file;
    if (c.stdin_is_file) opt.stdin_path = dir.file("in.txt");
    PtySession s(c.args, opt);
    if (opt.stdin_terminal) {
        // A line, then the end of input once per run that reads the terminal.
        ASSERT_TRUE(c.hints == 0 || s.wait_for_output(hint));
        s.type("typed\n");
        ASSERT_TRUE(s.wait_for_output("typed\r\n"));
        s.type("\x04");
        s.type("\x04");
    }
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(count_of(s.output, hint), c.hints) << s.output;
    // The hint comes before the lines, never between them.
    if (c.hints) {
        EXPECT_LT(s.output.find(hint), s.output.rfind("typed"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalHint, ::testing::ValuesIn(hint_cases),
                         [](const ::testing::TestParamInfo<HintCase>& i) { return std::string(i.param.name); });

// Through a pipe or a file the error stream is not a terminal: nothing is
// added to what a script sees.
TEST(TerminalHintPipes, NothingWrittenWhenTheStreamsAreNotTerminals) {
    const RunOutput r = run_vorel({"ERROR"}, "a line\n");
    EXPECT_EQ(r.out, "a line\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

}  // namespace
