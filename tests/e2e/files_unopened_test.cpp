// Named files that cannot be opened (inputs, side files, command files, -^
// files) are passed over as ever, with their headers, reports, events and
// status unchanged, and each is said on the error stream as
// "vorel: NAME: REASON" when its open fails, unless -X1 or -X0 silences it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "support/args.h"
#include "support/run_vorel.h"
#include "support/terminal_session.h"

namespace {

const std::string missing = ": No such file or directory\n";
const std::string folder = ": Is a directory\n";
const std::string denied = ": Permission denied\n";

struct UnopenedCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string err;  // without -X1
};

// a.txt, sub/, secret.txt that nobody may read, locked/ that nobody may
// list, VORELFILES naming gone.txt.
class FilesUnopened : public ::testing::TestWithParam<UnopenedCase> {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        ::chmod(dir->path.c_str(), 0777);  // -^ files are made here
        dir->write("a.txt", "a1\n");
        dir->write("secret.txt", "s1\n");
        ::chmod(dir->file("secret.txt").c_str(), 0);
        std::filesystem::create_directories(dir->file("sub"));
        ::chmod(dir->file("sub").c_str(), 0777);
        std::filesystem::create_directories(dir->file("locked"));
        dir->write("locked/x.txt", "x1\n");
        ::chmod(dir->file("locked").c_str(), 0311);  // entered, never listed
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static TempDir* dir;
};
TempDir* FilesUnopened::dir = nullptr;

TEST_P(FilesUnopened, SaidOnceUnlessSilenced) {
    const UnopenedCase& c = GetParam();
    for (const char* silence : {"", "-X1", "-X0"}) {
        RunOptions o;
        o.cwd = dir->path;
        o.env = {"VORELFILES=gone.txt"};
        o.unprivileged = true;
        std::vector<std::string> args = c.args;
        if (*silence) args.insert(args.begin(), silence);
        const RunOutput r = run_vorel(args, o);
        const bool x0 = std::string(silence) == "-X0";
        // -X0 also turns the headers off: the cases below write none.
        if (!x0 || c.out.find(" [") == std::string::npos) {
            EXPECT_EQ(r.out, c.out) << silence;
        }
        EXPECT_EQ(r.status, c.status) << silence;
        EXPECT_EQ(r.err, *silence ? "" : c.err) << silence;
    }
    std::filesystem::remove(dir->file("made.txt"));
}

const UnopenedCase unopened_cases[] = {
    {"input_missing_is_no_match", {"-fnosuch", "-gERROR", "-x7"}, "", 0, "vorel: nosuch" + missing},
    {"input_missing_still_raises_its_name_event", {"-fnosuch", "-x18"}, "", 2, "vorel: nosuch" + missing},
    {"input_folder_without_walk", {"-fsub", "-fa.txt", "-X8"}, "+ SUB\nA.TXT\na1\n", 0, "vorel: sub" + folder},
    {"input_shorthand_replaced_before_upper_casing", {"-f//1", "-X6"}, "NONE [1]: GONE.TXT\n", 0,
     "vorel: gone.txt" + missing},
    {"input_unresolved_shorthand_stays", {"-f//4", "-fa.txt"}, "a1\n", 0, "vorel: //4" + missing},
    {"input_that_exists_but_may_not_be_read", {"-fsecret.txt"}, "", 0, "vorel: secret.txt" + denied},
    {"input_found_by_another_spelling", {"-fSECRET.TXT"}, "", 0, "vorel: SECRET.TXT" + denied},
    {"walk_into_a_missing_name", {"-fnosuch", "-+0"}, "", 0, "vorel: nosuch" + missing},
    {"walk_of_an_empty_folder_is_no_failure", {"-fsub", "-+0", "-fa.txt"}, "a1\n", 0, ""},
    {"walk_finds_what_it_may_not_read", {"-f.", "-+0"}, "a1\n", 0,
     "vorel: ./locked" + denied + "vorel: ./secret.txt" + denied},
    {"walk_into_a_folder_that_cannot_be_listed", {"-flocked", "-+0", "-X8"}, "+ LOCKED\n", 0,
     "vorel: locked" + denied},
    {"folder_that_cannot_be_listed_named_by_a_pattern", {"-Flocked/*", "-X8"}, "", 0, ""},
    {"left_side_file", {"-fa.txt", "-unosuch"}, "a1\n", 0, "vorel: nosuch" + missing},
    {"right_side_folder", {"-fa.txt", "-Usub", "-U//4"}, "a1\n", 0,
     "vorel: sub" + folder + "vorel: //4" + missing},
    {"side_file_retried_is_said_once", {"-fa.txt", "-fa.txt", "-unosuch", "-ua.txt", "-+3"}, "a1a1\na1a1\n", 0,
     "vorel: nosuch" + missing},
    {"output_file_in_a_missing_folder", {"-fa.txt", "-^nosuch/x", "-^made.txt"}, "", 0,
     "vorel: nosuch/x" + missing},
    {"output_folder_and_shorthand", {"-fa.txt", "-^sub", "-^//4"}, "a1\n", 0,
     "vorel: sub" + folder + "vorel: //4" + missing},
    {"opens_in_their_order", {"-fnosuch3", "-fa.txt", "-unosuch2", "-^nosuch1/x"}, "a1\n", 0,
     "vorel: nosuch1/x" + missing + "vorel: nosuch2" + missing + "vorel: nosuch3" + missing},
    {"command_file", {"-<nosuch"}, "", 0, "vorel: nosuch" + missing},
};

INSTANTIATE_TEST_SUITE_P(Files, FilesUnopened, ::testing::ValuesIn(unopened_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The message comes when the open fails: before the header of its input
// and before its name report, after those of the inputs before it.
TEST(FilesUnopenedOrder, MessageBeforeItsHeaderAndReport) {
    TempDir dir;
    dir.write("a.txt", "a1\n");
    const RunOutput r = run_in(dir, {"-fa.txt", "-fnosuch", "-X5", "-X11"});
    EXPECT_EQ(r.err, "SCAN [0]: A.TXT\rINPUT [1]: A.TXT\r\nvorel: nosuch" + missing +
                         "\nSCAN [1]: NOSUCH\rNONE [2]: NOSUCH\r");
    EXPECT_EQ(r.out, "a1\n");
}

// Command files: silenced by -X1 or -X0 given before the last -<, not by
// those of the run behind it.
TEST(FilesUnopenedCommandFiles, SilencedByTheOptionsBeforeTheLastOne) {
    TempDir dir;
    dir.write("cmd", "-:x\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-<nosuch", "-<cmd"}, "vorel: nosuch" + missing},
        {{"-X1", "-<nosuch", "-<cmd"}, ""},
        {{"-<nosuch", "-X0", "-<cmd"}, ""},
        {{"-<nosuch", "-<cmd", "-X1"}, "vorel: nosuch" + missing},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.close_stdin = true;
        const RunOutput r = run_in(dir, c.args, o);
        EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
    }
}

}  // namespace

namespace {

// On a terminal the message clears the line first: the header before it
// ends in "\r" and would show through a shorter message.
TEST(FilesUnopenedTerminal, MessageClearsTheHeaderLine) {
    TempDir dir;
    dir.write("e.txt", "");
    const std::string missing_name = dir.file("x");
    PtySession s({"-f" + dir.file("e.txt"), "-f" + missing_name, "-X5"});
    ASSERT_GE(s.finish(), 0);
    const std::string want = "\033[K\r\033[Kvorel: " + missing_name + missing;
    EXPECT_NE(s.output.find(want.substr(0, want.size() - 1)), std::string::npos) << s.output;
}

}  // namespace
