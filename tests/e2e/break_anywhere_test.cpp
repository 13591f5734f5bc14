// A break (SIGINT, SIGQUIT) ends vorel with the break exit code of -&
// whatever it is doing when the break comes: working through a regular file
// (which never makes a read wait), copying or gripping a buffer at a time,
// writing to a reader that is slow, walking folders, waiting to open a FIFO,
// pausing, and at the very end of its input. Each test breaks in while the
// run is at that point and bounds the wait for the end only to catch a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <ostream>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/bounded_run.h"
#include "support/child_state.h"
#include "support/run_vorel.h"

namespace {

const std::vector<std::string> break_code_7 = {"-&0", "-&0", "-&0", "-&0", "-&7"};

std::vector<std::string> with_code_7(std::vector<std::string> args) {
    args.insert(args.end(), break_code_7.begin(), break_code_7.end());
    return args;
}

long long size_of(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// A break code of 0 ends the process by the break's signal (SIGINT here)
// after the same clean-up; any other code is the exit status.
void expect_break_end(const BoundedResult& r, int code) {
    EXPECT_FALSE(r.timed_out) << "the break was not acted on";
    EXPECT_EQ(r.signaled, code == 0) << "status " << r.status;
    EXPECT_EQ(r.status, code == 0 ? 128 + SIGINT : code);
    EXPECT_EQ(r.err, "");  // a break writes nothing of its own
}

// ---- working through regular files -----------------------------------------

// One large file for the suite: long enough that every run below is still
// working when the break comes just after its first output.
class BreakWhileWorking : public ::testing::Test {
protected:
    static TempDir* dir;
    static std::string big;

    static void SetUpTestSuite() {
        dir = new TempDir;
        big = dir->file("big.txt");
        const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\n";
        std::string block;
        while (block.size() < (1 << 20)) block += line;
        int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        ::close(fd);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    // Runs vorel with its output in a file and breaks in as soon as the
    // output has begun.
    static BoundedResult break_after_first_output(const std::vector<std::string>& args,
                                                  const std::string& out, int sig) {
        BoundedOptions opt;
        opt.stdout_path = out;
        opt.timeout_s = 30;
        opt.while_running = [&](pid_t pid) {
            EXPECT_TRUE(wait_file_size(out, 1)) << "no output came";
            ::kill(pid, sig);
        };
        return run_bounded(args, opt);
    }
};
TempDir* BreakWhileWorking::dir = nullptr;
std::string BreakWhileWorking::big;

struct WorkCase {
    const char* name;
    std::vector<std::string> args;  // the file is added in front
    int sig;
};
void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

class BreakWhileWorkingOn : public BreakWhileWorking,
                            public ::testing::WithParamInterface<WorkCase> {};

// Each run's whole output is at least as long as the file (the fold adds
// line ends; the copy and the grip that takes every line give it whole), so
// a shorter output shows that the break stopped the run where it was.
TEST_P(BreakWhileWorkingOn, EndsWithTheBreakCodeBeforeTheEnd) {
    const WorkCase& c = GetParam();
    std::vector<std::string> args = {"-f" + big};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string out = dir->file(std::string(c.name) + ".out");
    const BoundedResult r = break_after_first_output(with_code_7(args), out, c.sig);
    expect_break_end(r, 7);
    EXPECT_LT(size_of(out), size_of(big));
}

const WorkCase work_cases[] = {
    {"fold_line_by_line", {"-w7"}, SIGINT},
    {"fold_on_quit_key", {"-w7"}, SIGQUIT},
    {"copy_fast_path", {}, SIGINT},
    {"grip_fast_path", {"-gfox"}, SIGINT},
    {"upper_case_copy", {"-t1"}, SIGINT},
};
INSTANTIATE_TEST_SUITE_P(Cases, BreakWhileWorkingOn, ::testing::ValuesIn(work_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A walk over many small files: each opens and ends at once, so the run
// never waits; it must still stop at the break and not walk on to the end.
TEST_F(BreakWhileWorking, WalkOfABigTreeStops) {
    TempDir tree;
    constexpr int folders = 100, files = 100;
    for (int d = 0; d < folders; ++d) {
        const std::string sub = tree.file("d" + std::to_string(d));
        ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
        for (int f = 0; f < files; ++f) {
            int fd = ::open((sub + "/f" + std::to_string(f)).c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "a line of the walk\n", 19), 19);
            ::close(fd);
        }
    }
    const std::string out = dir->file("walk.out");
    // -X2: no input headers (they would go to the error stream).
    const BoundedResult r =
        break_after_first_output(with_code_7({"-F" + tree.path, "-+0", "-X2"}), out, SIGINT);
    expect_break_end(r, 7);
    EXPECT_LT(size_of(out), 19LL * folders * files);
}

// ---- writing to a slow reader ----------------------------------------------

TEST_F(BreakWhileWorking, WritingToASlowPipe) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    std::atomic<long long> taken{0};
    // Takes 4 KB every 2 ms, so vorel waits in its writes nearly all the time.
    std::thread reader([&] {
        char buf[4096];
        for (;;) {
            const ssize_t got = ::read(p[0], buf, sizeof buf);
            if (got <= 0) break;
            taken += got;
            usleep(2000);
        }
    });
    BoundedOptions opt;
    opt.stdout_fd = p[1];
    opt.timeout_s = 30;
    opt.while_running = [&](pid_t pid) {
        ::close(p[1]);  // the reader ends when vorel does
        for (int i = 0; i < 10000 && taken < 256 * 1024; ++i) usleep(1000);
        ::kill(pid, SIGINT);
    };
    const BoundedResult r = run_bounded(with_code_7({"-f" + big}), opt);
    reader.join();
    ::close(p[0]);
    expect_break_end(r, 7);
    EXPECT_LT(taken.load(), size_of(big));
}

// ---- waiting to open a FIFO ------------------------------------------------

struct OpenCase {
    const char* name;
    std::vector<std::string> args;  // "FIFO" stands for the FIFO's path
    int code;                       // the break exit code in force there
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class BreakWhileOpening : public ::testing::TestWithParam<OpenCase> {};

// A FIFO that nobody opens from the other side makes the open wait for
// ever; the break ends that wait, also in the first run before anything
// else happened, with the code of the run (or of an earlier one).
TEST_P(BreakWhileOpening, EndsTheWaitWithTheBreakCode) {
    const OpenCase& c = GetParam();
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
        const std::size_t at = a.find("FIFO");
        args.push_back(at == std::string::npos ? a : a.substr(0, at) + fifo);
    }
    BoundedOptions opt;
    opt.timeout_s = 20;
    opt.while_running = [](pid_t pid) {
        EXPECT_TRUE(wait_in_syscall(pid, SYS_openat)) << "vorel did not wait in the open";
        ::kill(pid, SIGINT);
    };
    const BoundedResult r = run_bounded(args, opt);
    expect_break_end(r, c.code);
}

const OpenCase open_cases[] = {
    {"input_of_first_run", with_code_7({"-fFIFO"}), 7},
    {"output_of_first_run", with_code_7({"-^FIFO"}), 7},
    {"output_of_later_run", with_code_7({"-:x", "-;", "-^FIFO"}), 7},
    {"later_run_gives_own_code", with_code_7({"-:x", "-;", "-&0", "-&0", "-&0", "-&0", "-&9", "-fFIFO"}), 9},
    {"left_side_file", with_code_7({"-uFIFO"}), 7},
    {"right_side_file", with_code_7({"-UFIFO"}), 7},
    // The run before the -< (its options up to it) gives the code.
    {"command_file", {"-&0", "-&0", "-&0", "-&0", "-&7", "-<FIFO"}, 7},
    {"command_file_before_any_code", {"-<FIFO"}, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, BreakWhileOpening, ::testing::ValuesIn(open_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a break while the break's own flush waits --------------------------

// The break writes out what the run held; when nobody reads the output, a
// second break gives that up instead of leaving the process waiting.
TEST(BreakWhileFlushing, ASecondBreakGivesUpOutputNobodyReads) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    // A full pipe: the smallest the system allows, filled by the test.
    ::fcntl(p[1], F_SETPIPE_SZ, 4096);
    ::fcntl(p[1], F_SETFL, O_NONBLOCK);
    std::string filled;
    while (::write(p[1], "x", 1) == 1) filled += 'x';
    ::fcntl(p[1], F_SETFL, 0);
    BoundedOptions opt;
    opt.stdout_fd = p[1];
    opt.timeout_s = 20;
    opt.while_running = [&](pid_t pid) {
        ::close(p[1]);
        // -B is held in the output buffer while the input waits to open.
        EXPECT_TRUE(wait_in_syscall(pid, SYS_openat)) << "vorel did not wait in the open";
        ::kill(pid, SIGINT);
        EXPECT_TRUE(wait_in_syscall(pid, SYS_writev)) << "the break did not flush";
        ::kill(pid, SIGINT);
    };
    const BoundedResult r = run_bounded(with_code_7({"-BHEAD", "-f" + fifo}), opt);
    expect_break_end(r, 7);
    EXPECT_EQ(read_for(p[0], filled.size() + 4, 1000), filled);
    ::close(p[0]);
}

// ---- pausing ---------------------------------------------------------------

TEST(BreakWhilePausing, EndsALongNote) {
    BoundedOptions opt;
    opt.timeout_s = 20;  // the note lasts 65 s
    opt.while_running = [](pid_t pid) {
        EXPECT_TRUE(wait_asleep(pid)) << "vorel did not pause";
        ::kill(pid, SIGINT);
    };
    expect_break_end(run_bounded(with_code_7({"-Z-1"}), opt), 7);
}

// ---- at the end of piped input ---------------------------------------------

// Ctrl-C in `writer | vorel` reaches both at once; the writer's end closes
// the pipe, so vorel's waiting read may come back with the end of the input
// rather than interrupted. The break counts all the same. Repeated, as the
// order of the two is up to the scheduler.
TEST(BreakAtEndOfInput, TogetherWithTheWritersEnd) {
    const std::vector<std::string> args = with_code_7({});
    for (int attempt = 0; attempt < 40; ++attempt) {
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();  // vorel and its writer form a process group, as in a shell
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGQUIT, SIG_DFL);
            if (::fork() == 0) {  // the writer: holds the pipe until the break ends it
                ::close(p[0]);
                for (;;) ::pause();
            }
            ::dup2(p[0], 0);
            ::close(p[0]);
            ::close(p[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            std::vector<char*> argv = {const_cast<char*>(VOREL_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VOREL_BINARY, argv.data());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        ::close(p[0]);
        ::close(p[1]);
        EXPECT_TRUE(wait_in_syscall(pid, SYS_read)) << "vorel did not wait for input";
        ::kill(-pid, SIGINT);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 2000 && done == 0; ++i) {
            done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0) usleep(5000);
        }
        if (done == 0) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the break did not end vorel, attempt " << attempt;
        }
        ASSERT_TRUE(WIFEXITED(status)) << "attempt " << attempt;
        ASSERT_EQ(WEXITSTATUS(status), 7) << "the break was lost, attempt " << attempt;
    }
}

}  // namespace
