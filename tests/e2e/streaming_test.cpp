// A filter in the middle of a pipe must pass each line on as it comes: the
// output is flushed before vorel waits for more input.
#include <gtest/gtest.h>

#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_vorel.h"

namespace {
TEST(Streaming, EachLineIsWrittenBeforeTheNextIsRead) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]); close(in[1]); close(out[0]); close(out[1]);
        execl(VOREL_BINARY, VOREL_BINARY, "-gERR", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const std::string first = "ok 1\nERR one\n";
    ASSERT_EQ(write(in[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    // The input stays open: the line must arrive anyway.
    EXPECT_EQ(read_for(out[0], 8, 5000), "ERR one\n");
    const std::string second = "ERR two\n";
    ASSERT_EQ(write(in[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
    EXPECT_EQ(read_for(out[0], 8, 5000), "ERR two\n");
    close(in[1]);
    EXPECT_EQ(read_for(out[0], 1, 5000), "");
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
}
}  // namespace
