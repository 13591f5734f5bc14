// Processes as Linux shows them in /proc.
#include "platform/processes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// /proc/PID/stat and status are a few kilobytes at most.
constexpr std::size_t proc_text_limit = 65536;

// "/proc/self/LEAF" or "/proc/PID/LEAF" into `buf`.
void proc_path(char* buf, std::size_t size, int pid, const char* leaf) {
    if (pid == 0)
        std::snprintf(buf, size, "/proc/self/%s", leaf);
    else
        std::snprintf(buf, size, "/proc/%d/%s", pid, leaf);
}

// The whole of a /proc entry; 0, or the error number (E2BIG: more than
// `limit` bytes).
int read_proc_file(int pid, const char* leaf, std::string& out, std::size_t limit) {
    char path[64];
    proc_path(path, sizeof path, pid, leaf);
    out.clear();
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    char buf[4096];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0) break;
        out.append(buf, static_cast<std::size_t>(got));
        if (out.size() > limit) {
            error = E2BIG;
            break;
        }
    }
    ::close(fd);
    return error;
}

}  // namespace

int process_self_id() { return static_cast<int>(::getpid()); }

int process_info(int pid, ProcessInfo& info) {
    std::string text;
    if (const int error = read_proc_file(pid, "stat", text, proc_text_limit); error != 0) return error;
    // The command name in parentheses may hold anything; fields follow the
    // last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return EINVAL;
    info = ProcessInfo{};
    info.pid = pid == 0 ? process_self_id() : pid;
    const char* p = text.c_str() + close + 1;
    // Fields after the name: state(0) ppid(1) pgrp(2) session(3) ... starttime(19).
    for (int field = 0; field <= 19; ++field) {
        while (*p == ' ') ++p;
        if (!*p) return EINVAL;
        char* end = nullptr;
        if (field == 1) info.ppid = static_cast<int>(std::strtol(p, &end, 10));
        if (field == 3) info.sid = static_cast<int>(std::strtol(p, &end, 10));
        if (field == 19) info.start = std::strtoull(p, &end, 10);
        while (*p && *p != ' ') ++p;
    }
    return 0;
}

int process_same_user(int pid, bool& same) {
    same = false;
    std::string text;
    if (const int error = read_proc_file(pid, "status", text, proc_text_limit); error != 0) return error;
    const std::size_t at = text.find("\nUid:");
    if (at == std::string::npos) return 0;
    // Real, effective, saved and file system user ids.
    const char* p = text.c_str() + at + 5;
    const unsigned long me = ::getuid();
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(p, &end, 10);
        if (end == p || id != me) return 0;
        p = end;
    }
    same = true;
    return 0;
}

std::string process_program_path(int pid) {
    char path[64];
    proc_path(path, sizeof path, pid, "exe");
    char buf[4096];
    const ssize_t n = ::readlink(path, buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

int process_environment(int pid, std::string& out, std::size_t limit) {
    return read_proc_file(pid, "environ", out, limit);
}

int process_name(int pid, std::string& out, std::size_t limit) { return read_proc_file(pid, "comm", out, limit); }
