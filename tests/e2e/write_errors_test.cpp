// Output that cannot be written ends the run with a message and status 1;
// a reader that goes away ends it quietly.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/bounded_run.h"
#include "support/run_vorel.h"

namespace {

// Enough lines to pass the output buffer several times over, so that the
// failure comes in the middle of the run as well as at its end.
std::string many_lines(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "line " + std::to_string(i) + " of the input\n";
    return s;
}

struct FullDiskCase {
    const char* name;
    std::vector<std::string> args;  // the input file is added as -f
    bool stdout_full;               // standard output on /dev/full
    std::size_t lines;
    const char* shown;              // the file as the message names it
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, EndsWithTheFileAndReasonAndStatusOne) {
    const FullDiskCase& c = GetParam();
    TempDir dir;
    dir.write("in", many_lines(c.lines));
    std::vector<std::string> args = c.args;
    args.push_back("-f" + dir.file("in"));
    BoundedOptions opt;
    opt.stdout_path = c.stdout_full ? "/dev/full" : dir.file("out");
    opt.timeout_s = 30;
    BoundedResult r = run_bounded(args, opt);
    ASSERT_FALSE(r.timed_out);
    EXPECT_FALSE(r.signaled);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vorel: " + std::string(c.shown) + ": " + std::strerror(ENOSPC) + "\n");
    if (!c.stdout_full) {
        EXPECT_EQ(dir.read("out"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    WriteErrors, FullDisk,
    ::testing::Values(
        // Written only when the run ends.
        FullDiskCase{"StdoutAtEnd", {}, true, 3, "standard output"},
        // Fails while lines are still coming; -x7 would otherwise give 2.
        FullDiskCase{"StdoutMidRunDespiteEvent", {"-x7", "-gline"}, true, 20000, "standard output"},
        FullDiskCase{"OutputFile", {"-^/dev/full"}, false, 3, "/dev/full"},
        FullDiskCase{"OutputFileAppendedMidRun", {"-^/dev/full", "-+1", "-x7", "-gline"}, false,
                     20000, "/dev/full"},
        // Headers and decorations on the output stream fail the same way.
        FullDiskCase{"HeaderOnOutput", {"-X6"}, true, 1, "standard output"},
        FullDiskCase{"EndStringOnly", {"-Eend", "-gnothing"}, true, 1, "standard output"}),
    [](const auto& info) { return std::string(info.param.name); });

// A later run of the same invocation does not start after a failed write.
TEST(WriteErrors, LaterSegmentsDoNotRun) {
    TempDir dir;
    dir.write("in", "a\n");
    BoundedOptions opt;
    opt.stdout_path = "/dev/full";
    BoundedResult r = run_bounded({"-f" + dir.file("in"), "-;", "-^" + dir.file("second"), "-:x"},
                                  opt);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::ifstream(dir.file("second")).good());
}

// A reader that closes the pipe ends vorel without a word: killed by SIGPIPE
// as the standard tools are, or, when SIGPIPE is ignored, with status 1. The
// file on standard input or named; a plain copy of it, and lines selected.
TEST(WriteErrors, ClosedPipeEndsQuietly) {
    TempDir dir;
    dir.write("in", many_lines(50000));
    for (bool named : {false, true})
        for (bool select : {false, true})
            for (bool ignored : {false, true}) {
                int p[2];
                ASSERT_EQ(pipe(p), 0);
                close(p[0]);  // the reader is gone before the first write
                BoundedOptions opt;
                std::vector<std::string> args;
                if (named) args.push_back("-f" + dir.file("in"));
                else opt.stdin_path = dir.file("in");
                if (select) args.push_back("-gline");
                opt.stdout_fd = p[1];
                opt.ignore_sigpipe = ignored;
                opt.timeout_s = 30;
                BoundedResult r = run_bounded(args, opt);
                close(p[1]);
                const std::string what = std::string(named ? "named" : "standard input") +
                                         (select ? ", selected" : "") + (ignored ? ", SIGPIPE ignored" : "");
                ASSERT_FALSE(r.timed_out) << what;
                EXPECT_EQ(r.err, "") << what;
                if (ignored) {
                    EXPECT_FALSE(r.signaled) << what;
                    EXPECT_EQ(r.status, 1) << what;
                } else {
                    EXPECT_TRUE(r.signaled) << what;
                    EXPECT_EQ(r.status, 128 + SIGPIPE) << what;
                }
            }
}

// The everyday case: a pipeline that takes the first line.
TEST(WriteErrors, HeadOfPipelineTakesFirstLineWithoutMessages) {
    TempDir dir;
    dir.write("in", many_lines(200000));
    BoundedOptions opt;
    opt.binary = "/bin/sh";
    opt.stdout_path = dir.file("out");
    opt.timeout_s = 30;
    BoundedResult r = run_bounded(
        {"-c", std::string(VOREL_BINARY) + " -f" + dir.file("in") + " | head -n 1"}, opt);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("out"), "line 0 of the input\n");
}

}  // namespace
