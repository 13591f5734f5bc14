// A break while vorel waits on standard input ends it with the break exit
// code of -&, after the lines it had already written were flushed.
#include <gtest/gtest.h>

#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_state.h"
#include "support/run_vorel.h"

namespace {
TEST(BreakOnStandardInput, EndsWithTheBreakCodeAfterFlushing) {
    for (int sig : {SIGINT, SIGQUIT}) {
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        if (pid == 0) {
            setsid();  // no controlling terminal
            signal(SIGINT, SIG_DFL);
            signal(SIGQUIT, SIG_DFL);
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]); close(in[1]); close(out[0]); close(out[1]);
            execl(VOREL_BINARY, VOREL_BINARY, "-&0", "-&0", "-&0", "-&0", "-&42", "-b>",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        ASSERT_EQ(write(in[1], "one\n", 4), 4);
        EXPECT_EQ(read_for(out[0], 5, 5000), ">one\n");
        // vorel now waits for the next line; the input stays open. Give it a
        // moment to be inside the read, then break in.
        usleep(100000);
        kill(pid, sig);
        int status = 0;
        if (!wait_for_exit(pid, status))
            FAIL() << "the break did not end the blocked read, signal " << sig;
        ASSERT_TRUE(WIFEXITED(status)) << sig;
        EXPECT_EQ(WEXITSTATUS(status), 42) << sig;
        EXPECT_EQ(read_for(out[0], 1, 1000), "") << sig;
        close(in[1]);
        close(out[0]);
    }
}
}  // namespace
