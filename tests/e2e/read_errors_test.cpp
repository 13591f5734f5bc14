// Inputs that fail under the run: a read that fails ends it with a message
// and status 1 (an input cut short must not pass for a whole one), a read
// that would block waits, running out of descriptors or past the file size
// limit is an error and not a missing file or a silent death, and names that
// a folder listing gave are opened by their own spelling alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/bounded_run.h"
#include "support/run_vorel.h"

namespace {

std::string reason(int error) { return std::strerror(error); }

// /proc/self/mem opens, but reading its first page fails (EIO): a file
// that fails in the middle of a read, as a failing disk would.
const std::string failing_file = "/proc/self/mem";

TEST(ReadErrors, FailedReadEndsWithNameReasonAndStatusOne) {
    TempDir dir;
    dir.write("cmd", "-:x\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string stdin_path;
        std::string shown;  // the input as the message names it
        int error;
    };
    const Case cases[] = {
        {"folder_on_standard_input", {}, dir.path, "standard input", EISDIR},
        {"input_file", {"-f" + failing_file}, "", failing_file, EIO},
        {"input_file_fast_path", {"-f" + failing_file, "-gx"}, "", failing_file, EIO},
        {"side_file", {"-u" + failing_file, "-f" + dir.file("cmd")}, "", failing_file, EIO},
        {"command_file", {"-<" + failing_file}, "", failing_file, EIO},
    };
    for (const Case& c : cases) {
        BoundedOptions opt;
        opt.stdin_path = c.stdin_path;
        opt.stdout_path = dir.file("out");
        opt.timeout_s = 30;
        BoundedResult r = run_bounded(c.args, opt);
        ASSERT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "vorel: " + c.shown + ": " + reason(c.error) + "\n") << c.name;
    }
}

// A folder named as a file is a file that cannot be opened, as before: the
// run goes on, and the error stream says why the name did not open.
TEST(ReadErrors, FolderNamedAsFileStaysUnopenable) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> args;
        std::string input, out;
    };
    const Case cases[] = {
        {{"-f" + dir.file("sub"), "-:x"}, "", "x"},
        {{"-u" + dir.file("sub")}, "a\n", "a\n"},
        {{"-<" + dir.file("sub")}, "", ""},
    };
    for (const Case& c : cases) {
        RunOutput r = run_vorel(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.err, "vorel: " + dir.file("sub") + ": Is a directory\n") << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
}

// Standard input set not to block, with the lines coming later: the run
// waits for them instead of taking "no data yet" for the end.
TEST(ReadErrors, NonBlockingStandardInputIsWaitedFor) {
    TempDir dir;
    int p[2];
    ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(p[0], F_SETFL, O_NONBLOCK), 0);
    std::thread writer([w = p[1]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        (void)!write(w, "a\n", 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)!write(w, "b\n", 2);
        close(w);
    });
    BoundedOptions opt;
    opt.stdin_fd = p[0];
    opt.stdout_path = dir.file("out");
    opt.timeout_s = 30;
    BoundedResult r = run_bounded({}, opt);
    writer.join();
    close(p[0]);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("out"), "a\nb\n");
}

// vorel under shell limits: `limits` runs before vorel starts.
BoundedResult run_limited(const TempDir& dir, const std::string& limits, const std::string& args) {
    BoundedOptions opt;
    opt.binary = "/bin/sh";
    opt.cwd = dir.path;
    opt.stdout_path = dir.file("stdout");
    opt.timeout_s = 30;
    return run_bounded({"-c", limits + "; exec '" + std::string(VOREL_BINARY) + "' " + args}, opt);
}

// Past the file size limit a write fails like any other, with a message,
// instead of the signal ending vorel.
TEST(ResourceErrors, FileSizeLimitIsAWriteError) {
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + "\n";
    dir.write("in", lines);
    struct Case {
        std::string args, shown;
    };
    const Case cases[] = {{"-fin", "standard output"}, {"-fin -^out", "out"}};
    for (const Case& c : cases) {
        BoundedResult r = run_limited(dir, "ulimit -f 1", c.args);
        ASSERT_FALSE(r.timed_out);
        EXPECT_FALSE(r.signaled) << c.args;
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, "vorel: " + c.shown + ": " + reason(EFBIG) + "\n") << c.args;
    }
}

// With four descriptors vorel has one of its own, which a command file (or
// the -^ file) holds: every other open finds none left. That ends the run;
// it is not a file that is missing.
TEST(ResourceErrors, OutOfDescriptorsIsFatal) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime tests memory through a pipe of its own; with
    // four descriptors it has none and reports the program's own objects as
    // broken.
    GTEST_SKIP() << "needs descriptors the sanitizers' runtime takes";
#endif
    TempDir dir;
    dir.write("a.txt", "a\n");
    struct Case {
        const char* command_line;  // the line of the command file; null: none
        const char* args;
    };
    const Case cases[] = {
        {"-fa.txt", "'-<cmd'"},     {"-F*.txt", "'-<cmd'"},    {"-ua.txt -:x", "'-<cmd'"},
        {"-^out -:x", "'-<cmd'"},   {"-fnone -+0", "'-<cmd'"}, {nullptr, "-^out -fa.txt"},
    };
    const std::string tail = ": " + reason(EMFILE) + "\n";
    for (const Case& c : cases) {
        if (c.command_line) dir.write("cmd", std::string(c.command_line) + "\n");
        const std::string what = c.command_line ? c.command_line : c.args;
        // Inherited descriptors above 2 are closed first, so that vorel's
        // own start (the loader) has the one descriptor it needs.
        BoundedResult r =
            run_limited(dir, "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4", c.args);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.err.rfind("vorel: ", 0), 0u) << what << ": " << r.err;
        EXPECT_TRUE(r.err.size() > tail.size() &&
                    r.err.compare(r.err.size() - tail.size(), tail.size(), tail) == 0)
            << what << ": " << r.err;
        EXPECT_EQ(dir.read("stdout"), "") << what;
    }
}

// An entry of a listing that does not open (a FIFO, a dangling link) is not
// searched for under other spellings: that would find its sibling that
// differs in case only, and read it a second time.
TEST(ListedNames, OpenByTheirOwnSpellingOnly) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
    dir.write("d/A.TXT", "upper a\n");
    ASSERT_EQ(mkfifo(dir.file("d/a.txt").c_str(), 0644), 0);
    dir.write("d/B.TXT", "upper b\n");
    ASSERT_EQ(symlink("nowhere", dir.file("d/b.txt").c_str()), 0);
    // Under a walk, an entry that does not open is not listed under another
    // spelling either.
    ASSERT_EQ(mkdir(dir.file("d/SUB").c_str(), 0755), 0);
    dir.write("d/SUB/c.txt", "in sub\n");
    ASSERT_EQ(mkfifo(dir.file("d/sub").c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"-Fd/*.txt"}, "upper a\nupper b\n"},
        {{"-Fd", "-+0"}, "upper a\nupper b\nin sub\n"},
        {{"-fd", "-+0"}, "upper a\nupper b\nin sub\n"},
    };
    for (const Case& c : cases) {
        RunOutput r = run_in(dir, c.args, "");
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0] << (c.args.size() > 1 ? c.args[1] : "");
    }
}

}  // namespace
