// The POSIX side of platform/processes.h, on processes the test starts
// itself: the parent and start time that tell one process from a later one
// with the same id, the owner, the program, the environment it started with.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/processes.h"

namespace {

// A child that waits (in a program of its own, with its own environment)
// until it is ended with the object.
struct SleepingChild {
    pid_t pid = -1;
    explicit SleepingChild(const char* const* env) {
        pid = ::fork();
        if (pid == 0) {
            char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
            ::execve("/bin/sleep", argv, const_cast<char* const*>(env));
            ::_exit(127);
        }
    }
    ~SleepingChild() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Until the exec is done, the child is still a copy of the test. The
    // system names the new program before it has laid out the new
    // environment (read in between, the environment is empty), so both are
    // waited for.
    bool wait_for_exec() const {
        for (int i = 0; i < 500; ++i) {
            std::string entries;
            if (process_program_path(pid).find("sleep") != std::string::npos &&
                process_environment(pid, entries, 4096) == 0 && !entries.empty())
                return true;
            ::usleep(10000);
        }
        return false;
    }
};

}  // namespace

TEST(PlatformProcesses, SelfAndParentAreWhatTheSystemSays) {
    EXPECT_EQ(process_self_id(), ::getpid());
    ProcessInfo self, by_id;
    ASSERT_EQ(process_info(0, self), 0);
    ASSERT_EQ(process_info(::getpid(), by_id), 0);
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_EQ(self.ppid, ::getppid());
    EXPECT_EQ(self.sid, ::getsid(0));
    EXPECT_GT(self.start, 0u);
    EXPECT_EQ(by_id.start, self.start);
    bool same = false;
    ASSERT_EQ(process_same_user(0, same), 0);
    EXPECT_TRUE(same);
}

TEST(PlatformProcesses, AChildIsSeenWithItsParentStartProgramAndEnvironment) {
    const char* const env[] = {"VOREL_T_A=one", "VOREL_T_B=two words", nullptr};
    ProcessInfo self;
    ASSERT_EQ(process_info(0, self), 0);
    SleepingChild child(env);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(child.wait_for_exec());
    ProcessInfo info;
    ASSERT_EQ(process_info(child.pid, info), 0);
    EXPECT_EQ(info.pid, child.pid);
    EXPECT_EQ(info.ppid, ::getpid());
    EXPECT_GE(info.start, self.start);
    EXPECT_EQ(process_program_path(child.pid), std::filesystem::canonical("/bin/sleep").string());
    std::string name;
    ASSERT_EQ(process_name(child.pid, name, 64), 0);
    EXPECT_EQ(name, "sleep\n");
    std::string entries;
    ASSERT_EQ(process_environment(child.pid, entries, 4096), 0);
    EXPECT_EQ(entries, std::string("VOREL_T_A=one\0VOREL_T_B=two words\0", 34));
    // More than the limit is no environment at all.
    EXPECT_EQ(process_environment(child.pid, entries, 10), E2BIG);
}

TEST(PlatformProcesses, AProcessThatIsGoneIsNotFound) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ASSERT_GT(pid, 0);
    ::waitpid(pid, nullptr, 0);
    ProcessInfo info;
    EXPECT_EQ(process_info(pid, info), ENOENT);
    bool same = true;
    EXPECT_EQ(process_same_user(pid, same), ENOENT);
    EXPECT_FALSE(same);
    EXPECT_EQ(process_program_path(pid), "");
    std::string entries;
    EXPECT_EQ(process_environment(pid, entries, 4096), ENOENT);
}
