#include "console/env_chain.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "console/env_store.h"
#include "options/sys_io.h"

extern char** environ;

namespace {

// Longest chain followed; a loop in the parent ids cannot occur, but the
// walk never depends on that.
constexpr std::size_t max_ancestors = 1024;

void proc_path(char* buf, std::size_t size, int pid, const char* leaf) {
    if (pid == 0)
        std::snprintf(buf, size, "/proc/self/%s", leaf);
    else
        std::snprintf(buf, size, "/proc/%d/%s", pid, leaf);
}

bool read_whole(const char* path, std::string& out) {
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
        if (out.size() > env_image_limit) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

std::string own_entries() {
    std::string entries;
    for (char** e = environ; e && *e; ++e) {
        entries.append(*e);
        entries.push_back('\0');
    }
    return entries;
}

}  // namespace

bool read_proc_info(int pid, ProcInfo& info) {
    char path[64];
    proc_path(path, sizeof path, pid, "stat");
    std::string text;
    if (!read_whole(path, text)) return false;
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
    if (!read_whole(path, text)) return false;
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

EnvChain build_env_chain() {
    EnvChain chain;
    ProcInfo self;
    if (!read_proc_info(0, self)) {
        self = ProcInfo{};
        self.pid = static_cast<int>(::getpid());
    }
    EnvBlock own;
    own.owner = {self.pid, self.start};
    chain.push_back(std::move(own));
    if (self.start == 0) return chain;  // no /proc: the program's own block only

    // Up through ancestors of the same user: to the session leader (in a
    // terminal, the login shell) when it is among them, else to the topmost
    // one below process 1. A foreign process ends the walk: nothing above it
    // can be taken for ours.
    int pid = self.ppid;
    while (pid > 1 && chain.size() <= max_ancestors) {
        ProcInfo a;
        if (!read_proc_info(pid, a) || !owned_by_user(pid)) break;
        EnvBlock b;
        b.owner = {a.pid, a.start};
        chain.push_back(std::move(b));
        if (pid == self.sid) break;
        pid = a.ppid;
    }
    if (chain.size() > 1) chain.back().is_root = true;
    return chain;
}

std::size_t env_size_setting(const char* text) {
    constexpr std::size_t fallback = 32768, most = 65520;
    if (!text || !*text) return fallback;
    std::size_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return fallback;
        value = value * 10 + static_cast<std::size_t>(*p - '0');
        if (value > most) value = most + 1;
    }
    return value > most ? most : round_up16(value);
}

void load_env_block(EnvChain& chain, std::size_t index, const EnvStore& store) {
    EnvBlock& b = chain[index];
    if (b.loaded) return;
    b.loaded = true;
    b.changed = false;
    if (store.dir >= 0 && b.owner.start != 0 && load_env_image(store, b.owner, b.image)) {
        b.capacity = b.image.size();
        return;
    }
    // Blocks 1 and 2 start from what the program inherited (the parent's
    // exported variables); higher ones from the environment the process
    // itself was started with.
    std::string entries;
    if (index <= 1) {
        entries = own_entries();
    } else {
        char path[64];
        proc_path(path, sizeof path, b.owner.pid, "environ");
        if (!read_whole(path, entries)) entries.clear();
    }
    std::string program = b.is_root ? std::string() : program_path(index == 0 ? 0 : b.owner.pid);
    std::size_t used = round_up16(env_used_size(entries, program, b.is_root));
    std::size_t capacity = used;
    if (index > 0) {
        std::size_t setting = env_size_setting(std::getenv("VORELENVSIZE"));
        if (setting > capacity) capacity = setting;
    }
    b.image = make_env_image(entries, program, b.is_root, capacity);
    b.capacity = b.image.size();
}

std::string program_path(int pid) {
    char path[64];
    proc_path(path, sizeof path, pid, "exe");
    char buf[4096];
    ssize_t n = ::readlink(path, buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}
