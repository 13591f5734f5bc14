/*
 * Ends the process with POSIX calls, and ignores SIGPIPE and SIGXFSZ so that the writes fail
 * instead.
 */
#include "platform/process_exit.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

void exit_at_once(int status) { _exit(status); }

void exit_by_signal(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    // A core limit of zero keeps signals such as SIGQUIT from leaving a core file.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // A blocked signal would stay pending, so raise alone would not end the process.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);  // not reached: the signal's default action ends the process
}

void ignore_broken_pipes() { ::signal(SIGPIPE, SIG_IGN); }

void ignore_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }
