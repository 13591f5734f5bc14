#include "env/env_chain.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "env/env_store.h"
#include "io/processes.h"

extern char** environ;

namespace {

// Longest chain followed; a loop in the parent ids cannot occur, but the
// walk never depends on that.
constexpr std::size_t max_ancestors = 1024;

std::string own_entries() {
    std::string entries;
    for (char** e = environ; e && *e; ++e) {
        entries.append(*e);
        entries.push_back('\0');
    }
    return entries;
}

}  // namespace

EnvChain build_env_chain(EnvChainEnd* end) {
    EnvChain chain;
    EnvChainEnd ended;
    ProcInfo self;
    if (!read_proc_info(0, self)) {
        self = ProcInfo{};
        self.pid = process_self_id();
    }
    EnvBlock own;
    own.owner = {self.pid, self.start};
    chain.push_back(std::move(own));
    if (self.start == 0) {  // no /proc: the program's own block only
        if (end) *end = ended;
        return chain;
    }

    // Up through ancestors of the same user: to the session leader (in a
    // terminal, the login shell) when it is among them, else to the topmost
    // one below process 1. A foreign process ends the walk: nothing above it
    // can be taken for ours.
    int pid = self.ppid;
    while (pid > 1 && chain.size() <= max_ancestors) {
        ProcInfo a;
        if (!read_proc_info(pid, a)) break;
        if (!owned_by_user(pid)) {
            ended = {pid, true};
            break;
        }
        EnvBlock b;
        b.owner = {a.pid, a.start};
        chain.push_back(std::move(b));
        if (pid == self.sid) {
            // su -c gives its shell a session of its own: su is the boundary.
            ProcInfo up;
            if (a.ppid > 1 && read_proc_info(a.ppid, up) && !owned_by_user(a.ppid))
                ended = {a.ppid, false};
            break;
        }
        pid = a.ppid;
    }
    if (chain.size() > 1) chain.back().is_root = true;
    if (end) *end = ended;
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

bool load_env_block(EnvChain& chain, std::size_t index, const EnvStore& store,
                    EnvStoreNotes& notes) {
    EnvBlock& b = chain[index];
    if (b.loaded) return true;
    b.loaded = true;
    b.changed = false;
    if (store.dir >= 0 && b.owner.start != 0) {
        const EnvLoad got = load_env_image(store, b.owner, b.image, notes);
        if (got == EnvLoad::Failed) return false;
        if (got == EnvLoad::Loaded) {
            b.capacity = b.image.size();
            b.initial = b.image;
            return true;
        }
    }
    // Blocks 1 and 2 start from what the program inherited (the parent's
    // exported variables); higher ones from the environment the process
    // itself was started with.
    std::string entries;
    if (index <= 1) {
        entries = own_entries();
    } else {
        if (!read_process_environment(b.owner.pid, entries, env_image_limit)) entries.clear();
    }
    std::string program = b.is_root ? std::string() : program_path(index == 0 ? 0 : b.owner.pid);
    // Block 1 too is an image that the program sizes itself: with only the
    // spare bytes of its rounding, every ordinary -=2 edit would find no
    // room in it and warn.
    const std::size_t used = round_up16(env_used_size(entries, program, b.is_root));
    const std::size_t capacity = std::max(used, env_size_setting(std::getenv("VORELENVSIZE")));
    b.image = make_env_image(entries, program, b.is_root, capacity);
    b.capacity = b.image.size();
    b.initial = b.image;
    return true;
}

