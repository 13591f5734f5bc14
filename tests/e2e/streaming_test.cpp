// A filter in the middle of a pipe must pass each line on as it comes: the
// output is flushed before vorel waits for more input.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Reads from fd until `want` bytes arrived or the time is up.
std::string read_some(int fd, std::size_t want, int timeout_ms) {
    std::string got;
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) break;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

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
    EXPECT_EQ(read_some(out[0], 8, 5000), "ERR one\n");
    const std::string second = "ERR two\n";
    ASSERT_EQ(write(in[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
    EXPECT_EQ(read_some(out[0], 8, 5000), "ERR two\n");
    close(in[1]);
    EXPECT_EQ(read_some(out[0], 1, 5000), "");
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
}
}  // namespace
