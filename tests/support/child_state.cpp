/*
 * Polls /proc, sleeping about a millisecond between checks, until a process reaches a wanted state
 * or the tries run out. Each loop counts tries, not clock time, so with the 1 ms nap plus the file
 * reads a timeout of N lasts at least N milliseconds. Two helpers read the current system call
 * number and the state letter; the sleep checks need both to agree. wait_for_exit instead polls
 * waitpid in 10 ms steps and kills the child if it is still running at the end.
 */
#include "support/child_state.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

void nap_ms(int ms) {
    // ms must stay below 1000, because tv_nsec above 999999999 makes nanosleep fail at once.
    timespec t{0, ms * 1000L * 1000L};
    nanosleep(&t, nullptr);
}

// The number /proc/PID/syscall starts with: the call the process sleeps in,
// -1 while it runs, nothing when it is gone.
bool current_syscall(pid_t pid, long& number) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    const bool got = std::fscanf(f, "%ld", &number) == 1;
    std::fclose(f);
    return got;
}

// The process's state letter in /proc/PID/stat (S: sleeping, T: stopped).
char state_of(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char line[512] = {};
    // At most 511 bytes are read; the state letter comes right after the name, near the start.
    const std::size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    const std::string s(line, n);
    // In "1234 (my prog) S 1 ...", the last ')' is at index 13 and the state letter sits two bytes
    // later, at index 15.
    const std::size_t close = s.rfind(')');  // the name may hold blanks
    return close != std::string::npos && close + 2 < s.size() ? s[close + 2] : 0;
}

}  // namespace

bool wait_in_syscall(pid_t pid, long number, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; ++waited) {
        long now = 0;
        // The number alone can match while the process is still about to enter the call, so the
        // sleeping state is required as well.
        if (current_syscall(pid, now) && now == number && state_of(pid) == 'S') return true;
        nap_ms(1);
    }
    return false;
}

bool wait_asleep(pid_t pid, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; ++waited) {
        long now = 0;
        // now >= 0 rules out the -1 shown while the process runs.
        if (current_syscall(pid, now) && now >= 0 && state_of(pid) == 'S') return true;
        nap_ms(1);
    }
    return false;
}

bool wait_stopped(pid_t pid, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; ++waited) {
        if (state_of(pid) == 'T') return true;
        nap_ms(1);
    }
    return false;
}

pid_t wait_for_child(pid_t parent, int timeout_ms) {
    char path[64];
    // This file lists the children of the parent's main thread, separated by blanks; only the
    // first number is read.
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(parent),
                  static_cast<int>(parent));
    for (int waited = 0; waited < timeout_ms; ++waited) {
        FILE* f = std::fopen(path, "r");
        int child = -1;
        if (f) {
            if (std::fscanf(f, "%d", &child) != 1) child = -1;
            std::fclose(f);
        }
        if (child > 0) return static_cast<pid_t>(child);
        nap_ms(1);
    }
    return -1;
}

bool wait_lock_waiter(pid_t pid, int timeout_ms) {
    // The blanks around the pid keep 12 from matching inside 123.
    const std::string who = " " + std::to_string(pid) + " ";
    for (int waited = 0; waited < timeout_ms; ++waited) {
        if (FILE* f = std::fopen("/proc/locks", "r")) {
            char line[256];
            bool found = false;
            while (!found && std::fgets(line, sizeof line, f)) {
                const std::string l = line;
                // Only lines with " -> " are waiters blocked on a lock held by another process.
                found = l.find(" -> ") != std::string::npos && l.find(who) != std::string::npos;
            }
            std::fclose(f);
            if (found) return true;
        }
        nap_ms(1);
    }
    return false;
}

bool wait_ended(pid_t pid, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; ++waited) {
        const char state = state_of(pid);
        // State 0 means the stat file could not be opened, because the process is gone.
        if (state == 0 || state == 'Z') return true;
        nap_ms(1);
    }
    return false;
}

bool wait_file_size(const std::string& path, long long bytes, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; ++waited) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_size >= bytes) return true;
        nap_ms(1);
    }
    return false;
}

bool wait_for_exit(pid_t pid, int& status, int timeout_ms) {
    // The loop runs in 10 ms steps, and <= makes a timeout of 5000 give 501 checks.
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return true;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}
