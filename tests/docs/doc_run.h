// Helpers of the documentation and packaging tests: run a command in a new
// session without a controlling terminal (standard input /dev/null or an
// idle terminal, standard output and error together, as a reader sees them)
// with a time limit, and read files.
#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/run_vorel.h"  // TempDir: the scratch folders

namespace docs {

struct CommandResult {
    std::string out;  // standard output and standard error, interleaved
    int status = -1;  // exit status, 128 + signal, or -1 when it could not start
    bool timed_out = false;
};

// The environment of the child: the given entries, plus the sanitizer
// settings of the test run so that a sanitizer build behaves the same.
inline std::vector<std::string> with_sanitizer_env(std::vector<std::string> env) {
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    return env;
}

// Standard input of a command: nothing (/dev/null), or a terminal on which
// nothing is ever typed, as a reader's prompt gives it: a command that reads
// standard input without being given lines then waits until it is killed.
enum class Stdin { Null, IdleTerminal };

// Runs argv[0] (looked up in the PATH of this process) with exactly the
// environment `env`, in `cwd`; the whole process group
// is killed when it runs longer than `timeout`.
inline CommandResult run_command(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& env, const std::string& cwd,
                                 std::chrono::seconds timeout = std::chrono::seconds(120),
                                 Stdin stdin_kind = Stdin::Null) {
    CommandResult r;
    int out[2];
    if (argv.empty() || pipe(out) != 0) return r;
    // The terminal is not made the command's controlling terminal (the
    // descriptor is inherited, never opened by the new session), so no key
    // can be read from it: only the lines of standard input wait.
    int term_master = -1, term_slave = -1;
    if (stdin_kind == Stdin::IdleTerminal && openpty(&term_master, &term_slave, nullptr, nullptr, nullptr) != 0) {
        close(out[0]);
        close(out[1]);
        return r;
    }
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return r;
    }
    if (pid == 0) {
        setsid();  // no controlling terminal: keys can never be read
        // This process ignores SIGPIPE for its own pipe; a reader's shell
        // does not, so `seq ... | vorel -N5` ends seq quietly there.
        signal(SIGPIPE, SIG_DFL);
        int null_fd = term_slave >= 0 ? term_slave : open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        if (term_master >= 0) close(term_master);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        if (null_fd > 2) close(null_fd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    if (term_slave >= 0) close(term_slave);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        char buf[65536];
        ssize_t got = read(out[0], buf, sizeof buf);
        if (got > 0) r.out.append(buf, static_cast<std::size_t>(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR)) break;
    }
    close(out[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (term_master >= 0) close(term_master);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

// A command with the machine's own PATH (tools such as groff or dpkg-deb).
inline CommandResult run_tool(const std::vector<std::string>& argv, const std::string& cwd = {}) {
    const char* path = std::getenv("PATH");
    return run_command(argv,
                       with_sanitizer_env({std::string("PATH=") +
                                               (path ? path : "/usr/local/bin:/usr/bin:/bin"),
                                           "LC_ALL=C"}),
                       cwd);
}

// True when `name` is an executable in the machine's PATH.
inline bool have_tool(const std::string& name) {
    return run_tool({"sh", "-c", "command -v \"$0\" >/dev/null", name}).status == 0;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

inline std::filesystem::path source_dir() { return VOREL_SOURCE_DIR; }

// The folder of the vorel binary under test (put first in PATH).
inline std::filesystem::path binary_dir() {
    return std::filesystem::path(VOREL_BINARY).parent_path();
}

}  // namespace docs
