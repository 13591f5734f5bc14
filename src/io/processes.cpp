#include "io/processes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "io/sys_io.h"

namespace {
// /proc/PID/stat and status are a few kilobytes at most.
constexpr std::size_t proc_text_limit = 65536;
}  // namespace

void proc_path(char* buf, std::size_t size, int pid, const char* leaf) {
    if (pid == 0)
        std::snprintf(buf, size, "/proc/self/%s", leaf);
    else
        std::snprintf(buf, size, "/proc/%d/%s", pid, leaf);
}


bool read_small_file(const char* path, std::string& out, std::size_t limit) {
    out.clear();
    int fd = open_retrying(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        out.append(buf, static_cast<std::size_t>(got));
        if (out.size() > limit) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}


bool read_proc_info(int pid, ProcInfo& info) {
    char path[64];
    proc_path(path, sizeof path, pid, "stat");
    std::string text;
    if (!read_small_file(path, text, proc_text_limit)) return false;
    // The command name in parentheses may hold anything; fields follow the
    // last ')'.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    info = ProcInfo{};
    info.pid = pid == 0 ? static_cast<int>(::getpid()) : pid;
    const char* p = text.c_str() + close + 1;
    // Fields after the name: state(0) ppid(1) pgrp(2) session(3) ... starttime(19).
    for (int field = 0; field <= 19; ++field) {
        while (*p == ' ') ++p;
        if (!*p) return false;
        char* end = nullptr;
        if (field == 1) info.ppid = static_cast<int>(std::strtol(p, &end, 10));
        if (field == 3) info.sid = static_cast<int>(std::strtol(p, &end, 10));
        if (field == 19) info.start = std::strtoull(p, &end, 10);
        while (*p && *p != ' ') ++p;
    }
    return true;
}

bool owned_by_user(int pid) {
    char path[64];
    proc_path(path, sizeof path, pid, "status");
    std::string text;
    if (!read_small_file(path, text, proc_text_limit)) return false;
    std::size_t at = text.find("\nUid:");
    if (at == std::string::npos) return false;
    const char* p = text.c_str() + at + 5;
    const unsigned long me = ::getuid();
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        unsigned long id = std::strtoul(p, &end, 10);
        if (end == p || id != me) return false;
        p = end;
    }
    return true;
}


std::string program_path(int pid) {
    char path[64];
    proc_path(path, sizeof path, pid, "exe");
    char buf[4096];
    ssize_t n = ::readlink(path, buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}
