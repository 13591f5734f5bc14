/*
 * Starts the binary in a forked child with redirected streams, a session of its own, reset signal
 * handling, environment edits and resource limits, then polls wait4 every 5 ms until the child
 * ends or the time limit passes. Standard error goes to an anonymous memory file that the parent
 * reads back only after the wait. A failed memfd_create or fork returns the default result, with
 * status -1. In the child, exit 126 means the setup failed and 127 means execve failed.
 */
#include "support/bounded_run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

BoundedResult run_bounded(const std::vector<std::string>& args, const BoundedOptions& opt) {
    BoundedResult r;
    // MFD_CLOEXEC keeps this descriptor out of the executed program; the dup2 onto descriptor 2
    // gives the child a copy without that flag.
    int err_fd = memfd_create("vorel-stderr", MFD_CLOEXEC);
    if (err_fd < 0) return r;
    std::string bin = opt.binary.empty() ? std::string(VOREL_BINARY) : opt.binary;
    std::vector<char*> argv;
    argv.push_back(bin.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        // No terminal: a session of its own, like a script run from cron.
        setsid();
        int in = opt.stdin_fd >= 0
                     ? opt.stdin_fd
                     : open(opt.stdin_path.empty() ? "/dev/null" : opt.stdin_path.c_str(), O_RDONLY);
        int out = opt.stdout_fd >= 0
                      ? opt.stdout_fd
                      : open(opt.stdout_path.empty() ? "/dev/null" : opt.stdout_path.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed open leaves in or out at -1.
        if (in < 0 || out < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err_fd, 2);
        if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
        signal(SIGPIPE, opt.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        // The break keys reach it as from a terminal, even when the tests
        // themselves were started with them ignored (in the background).
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        // These edits change only the child's copy of environ, which execve passes on.
        for (const std::string& e : opt.env) {
            std::size_t eq = e.find('=');
            if (eq == std::string::npos) unsetenv(e.c_str());
            else setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
        }
        if (opt.address_limit_kb > 0) {
            // The KiB-to-bytes product is taken in rlim_t; the soft and hard limits are equal, so
            // the child cannot raise them. For example, 1024 KiB becomes 1048576 bytes.
            rlimit lim{static_cast<rlim_t>(opt.address_limit_kb) * 1024,
                       static_cast<rlim_t>(opt.address_limit_kb) * 1024};
            setrlimit(RLIMIT_AS, &lim);
        }
        if (opt.file_size_limit_kb > 0) {
            rlimit lim{static_cast<rlim_t>(opt.file_size_limit_kb) * 1024,
                       static_cast<rlim_t>(opt.file_size_limit_kb) * 1024};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        execve(bin.c_str(), argv.data(), environ);
        _exit(127);
    }
    if (pid < 0) {
        close(err_fd);
        return r;
    }

    // The start time is taken after the hook returns, so time spent in the hook does not count
    // toward the limit.
    if (opt.while_running) opt.while_running(pid);
    int st = 0;
    rusage usage{};
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pid_t done = wait4(pid, &st, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Only whole seconds are compared. With start at 10.9 s and timeout_s 1, the kill comes at
        // 11.0 s, so the limit trips somewhere between timeout_s-1 and timeout_s seconds after the
        // start.
        if (now.tv_sec - start.tv_sec >= opt.timeout_s) {
            r.timed_out = true;
            // The group kill reaches whatever the child started in its session; the direct kill
            // covers the child itself. The blocking wait4 then reaps it and fills usage.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            wait4(pid, &st, 0, &usage);
            break;
        }
        timespec nap{0, 5 * 1000 * 1000};
        nanosleep(&nap, nullptr);
    }
    r.signaled = WIFSIGNALED(st);
    // For example, a SIGKILL on timeout gives 128 + 9 = 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.peak_rss_kb = usage.ru_maxrss;

    // The child's writes moved the file offset that both descriptors share, so the offset is
    // rewound before reading.
    lseek(err_fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t got;
    while ((got = read(err_fd, buf, sizeof buf)) > 0) r.err.append(buf, static_cast<std::size_t>(got));
    close(err_fd);
    return r;
}
