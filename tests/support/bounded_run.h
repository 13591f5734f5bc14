// Runs the built vorel binary under bounds: a time limit (the child is
// killed when it hits it, and the result says so), an optional address-space
// limit, standard streams on files or descriptors, and the child's peak
// memory (resident set) from wait4.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct BoundedOptions {
    std::string stdin_path;       // empty: /dev/null (unless stdin_fd is set)
    int stdin_fd = -1;            // used as standard input when not negative
    std::string stdout_path;      // empty: /dev/null (unless stdout_fd is set)
    int stdout_fd = -1;           // used as standard output when not negative
    std::string cwd;              // empty: inherit
    int timeout_s = 60;
    long address_limit_kb = 0;    // RLIMIT_AS in KiB; 0: none
    long file_size_limit_kb = 0;  // RLIMIT_FSIZE in KiB (a run that feeds a file stops); 0: none
    bool ignore_sigpipe = false;  // the child starts with SIGPIPE ignored
    std::string binary;           // empty: the built vorel
    // Changes to the inherited environment: "NAME=value" sets NAME, a bare
    // "NAME" removes it.
    std::vector<std::string> env;
    // Runs in the test while the child runs (its pid, which is also its
    // process group), before the wait for its end; the time limit counts
    // from its return. For a test that breaks in.
    std::function<void(pid_t)> while_running;
};

struct BoundedResult {
    int status = -1;         // exit status, or 128 + signal
    bool signaled = false;
    bool timed_out = false;
    long peak_rss_kb = 0;    // ru_maxrss of the child
    std::string err;         // everything written to standard error
};

BoundedResult run_bounded(const std::vector<std::string>& args, const BoundedOptions& opt = {});
