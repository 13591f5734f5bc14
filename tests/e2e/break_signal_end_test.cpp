// How a break or an ending signal ends vorel, as the program that started
// it sees it. With the break exit code 0 a break ends vorel by its own
// signal after the clean-up, so that a calling script stops as it does for
// any interrupted program; another break code is the exit status. SIGTERM
// and SIGHUP end it by themselves after the same clean-up. The clean-up
// never hangs: a second break ends it at once, the way the first was to
// end it; and what goes wrong during it (a reader gone) is not reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "support/args.h"
#include "support/bounded_run.h"
#include "support/child_state.h"
#include "support/run_vorel.h"

namespace {

std::vector<std::string> break_code(int code) {
    return {"-&0", "-&0", "-&0", "-&0", "-&" + std::to_string(code)};
}

// ---- a calling script ------------------------------------------------------

struct ScriptCase {
    const char* name;
    std::vector<std::string> args;
    int sig;
    bool whole_group;  // sent to the script's process group, as a terminal's keys are
    int status;        // of the script: 128 + a signal that ended it
    std::string after; // what the script wrote after vorel ended
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptAfterASignal : public ::testing::TestWithParam<ScriptCase> {};

// bash goes on after a command that a SIGINT ended only when the command
// ended normally: it then takes the interrupt as handled.
TEST_P(ScriptAfterASignal, StopsOrGoesOn) {
    const ScriptCase& c = GetParam();
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::write(in[1], "one\n", 4), 4);  // the input stays open after it
    BoundedOptions o;
    o.binary = "/bin/bash";
    o.stdin_fd = in[0];
    o.stdout_fd = out[1];
    o.timeout_s = 20;
    o.while_running = [&](pid_t bash) {
        ::close(in[0]);
        ::close(out[1]);
        // The line is out: vorel waits for the next one, and bash for vorel
        // (bash interrupted before it waits ends at once, whatever vorel does).
        EXPECT_EQ(read_for(out[0], 5, 5000), ">one\n");
        EXPECT_TRUE(wait_in_syscall(bash, SYS_wait4)) << "bash did not wait for vorel";
        if (c.whole_group) {
            ::kill(-bash, c.sig);
        } else {
            const pid_t vorel = wait_for_child(bash);
            ASSERT_GT(vorel, 0);
            ::kill(vorel, c.sig);
        }
    };
    const BoundedResult r = run_bounded(
        with({"-c", "\"$0\" '-b>' \"$@\"; echo \"after $?\"", VOREL_BINARY}, c.args), o);
    ::close(in[1]);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(read_for(out[0], 64, 1000), c.after);
    ::close(out[0]);
}

const ScriptCase script_cases[] = {
    {"ctrl_c_without_code", {}, SIGINT, true, 128 + SIGINT, ""},
    {"ctrl_c_code_0_given", with(break_code(0), {"-&1", "-&1"}), SIGINT, true, 128 + SIGINT, ""},
    {"ctrl_c_code_7", break_code(7), SIGINT, true, 0, "after 7\n"},
    {"quit_key_without_code", {}, SIGQUIT, false, 0, "after 131\n"},
    {"quit_key_code_9", break_code(9), SIGQUIT, false, 0, "after 9\n"},
    {"term_whatever_the_code", break_code(7), SIGTERM, false, 0, "after 143\n"},
    {"hangup_whatever_the_code", break_code(7), SIGHUP, false, 0, "after 129\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScriptAfterASignal, ::testing::ValuesIn(script_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the clean-up ----------------------------------------------------------

struct EndCase {
    const char* name;
    std::vector<std::string> code;  // -& values
    int status;                     // 128 + the signal when ended by it
    bool signaled;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

const EndCase end_cases[] = {
    {"code_0", {}, 128 + SIGINT, true},
    {"code_7", break_code(7), 7, false},
};

class BreakCleanUp : public ::testing::TestWithParam<EndCase> {};

// The break keeps a -= run's changes, which waits for the store's lock;
// while another holder keeps it, a second break ends the process at once,
// and without a word.
TEST_P(BreakCleanUp, ASecondBreakEndsAWaitForTheStoreAtOnce) {
    const EndCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("vorel").c_str(), 0700), 0);
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    // A change of the program's own block that fits it (a delete).
    ASSERT_EQ(::write(in[1], "VOREL_CLEAN_T=\n", 15), 15);
    int lock = -1;
    BoundedOptions o;
    o.stdin_fd = in[0];
    o.timeout_s = 20;
    o.env = {"XDG_RUNTIME_DIR=" + dir.path, "VOREL_CLEAN_T=abc"};
    o.while_running = [&](pid_t pid) {
        ::close(in[0]);
        EXPECT_TRUE(wait_in_syscall(pid, SYS_read)) << "vorel did not wait for input";
        lock = ::open(dir.file("vorel").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        ::kill(pid, SIGINT);
        // The clean-up asks for the lock without blocking and naps between
        // tries, so that it can give up in time.
        EXPECT_TRUE(wait_in_syscall(pid, SYS_clock_nanosleep)) << "the clean-up did not wait for the lock";
        ::kill(pid, SIGINT);
    };
    const BoundedResult r = run_bounded(with({"-=1", "-X1"}, c.code), o);
    ::close(in[1]);
    if (lock >= 0) ::close(lock);
    EXPECT_FALSE(r.timed_out) << "the second break did not end the clean-up";
    EXPECT_EQ(r.signaled, c.signaled);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
}

// The break writes out what the run held; a reader that went away makes
// that write fail, which neither changes the end nor is reported.
TEST_P(BreakCleanUp, AReaderGoneIsNotReported) {
    const EndCase& c = GetParam();
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);
    BoundedOptions o;
    o.stdout_fd = out[1];
    o.timeout_s = 20;
    o.while_running = [&](pid_t pid) {
        ::close(out[1]);
        // -B is held in the output buffer while the input waits to open.
        EXPECT_TRUE(wait_in_syscall(pid, SYS_openat)) << "vorel did not wait in the open";
        ::kill(pid, SIGINT);
    };
    const BoundedResult r = run_bounded(with(c.code, {"-BHEAD", "-f" + fifo}), o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signaled, c.signaled);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakCleanUp, ::testing::ValuesIn(end_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
