#include "env/env_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "io/processes.h"
#include "io/sys_io.h"

extern char** environ;

namespace {

constexpr const char* temp_name = ".tmp";

// Holds the folder's lock for a scope. flock on the folder itself needs no
// lock file that could be swapped.
struct FolderLock {
    int fd;
    FolderLock(int dir, int op) : fd(dir) {
        while (::flock(fd, op) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() { ::flock(fd, LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};

enum class Read { Missing, Refused, Corrupt, Ok };

// Reads one image file of the folder without following a link; only a
// regular, single-linked file of ours with mode 0600 is read.
Read read_image(int dir, const char* name, std::string& image) {
    int fd = openat_retrying(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Refused;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 07777) != 0600 || st.st_nlink != 1) {
        ::close(fd);
        return Read::Refused;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (st.st_size <= 0 || size > env_image_limit || size % 16 != 0) {
        ::close(fd);
        return Read::Corrupt;
    }
    image.assign(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, image.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A file that grew while it was read is not the image it claimed to be.
    char extra;
    bool longer = ::read(fd, &extra, 1) > 0;
    ::close(fd);
    if (got != size || longer || !valid_env_image(image)) {
        image.clear();
        return Read::Corrupt;
    }
    return Read::Ok;
}

bool parse_image_name(const char* name, EnvOwner& owner) {
    char* end = nullptr;
    if (*name < '0' || *name > '9') return false;
    long pid = std::strtol(name, &end, 10);
    if (*end != '-' || pid <= 0 || pid > 0x7fffffffL) return false;
    const char* s = end + 1;
    if (*s < '0' || *s > '9') return false;
    unsigned long long start = std::strtoull(s, &end, 10);
    if (*end != '\0') return false;
    owner = {static_cast<int>(pid), start};
    return true;
}

// Removes images whose process is gone or is now another process with the
// same id. Called with the folder locked.
void remove_stale_images(int dir) {
    int fd = ::dup(dir);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    ::rewinddir(d);
    std::vector<std::string> stale;
    while (struct dirent* e = ::readdir(d)) {
        EnvOwner owner;
        if (!parse_image_name(e->d_name, owner)) continue;
        ProcInfo info;
        if (read_proc_info(owner.pid, info) && info.start == owner.start) continue;
        stale.emplace_back(e->d_name);
    }
    ::closedir(d);
    for (const std::string& name : stale) ::unlinkat(dir, name.c_str(), 0);
}

bool is_shell_name(std::string_view name) {
    if (name.empty() || name == "_") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

std::string_view name_of(std::string_view entry) {
    std::size_t eq = entry.find('=');
    return eq == std::string_view::npos ? std::string_view() : entry.substr(0, eq);
}

// The first entry of `entries` named `name`, or null.
const std::string_view* entry_named(const std::vector<std::string_view>& entries,
                                    std::string_view name) {
    for (const std::string_view& e : entries)
        if (name_of(e) == name) return &e;
    return nullptr;
}

constexpr std::string_view pending_prefix = "--env-pending=";

void format_image_name(const EnvOwner& owner, char* buf, std::size_t size) {
    std::snprintf(buf, size, "%d-%llu", owner.pid, owner.start);
}

}  // namespace

std::string env_state_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/vorel";
    return "/tmp/vorel-" + std::to_string(::getuid());
}

bool open_env_store(EnvStore& store, const char* folder, bool create) {
    store.dir = -1;
    if (create && ::mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
    int fd = open_retrying(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        ::close(fd);
        return false;
    }
    store.dir = fd;
    return true;
}

void close_env_store(EnvStore& store) {
    if (store.dir >= 0) ::close(store.dir);
    store.dir = -1;
}

std::string env_image_name(const EnvOwner& owner) {
    char name[48];
    format_image_name(owner, name, sizeof name);
    return name;
}

bool valid_env_image(std::string_view image) {
    return !image.empty() && image.size() % 16 == 0 && image.size() <= env_image_limit &&
           env_image_has_end(image);
}

bool load_env_image(const EnvStore& store, const EnvOwner& owner, std::string& image) {
    if (store.dir < 0) return false;
    FolderLock lock(store.dir, LOCK_SH);
    return read_image(store.dir, env_image_name(owner).c_str(), image) == Read::Ok;
}

bool take_env_image(const EnvStore& store, const EnvOwner& owner, std::string& image) {
    if (store.dir < 0) return false;
    FolderLock lock(store.dir, LOCK_EX);
    const std::string name = env_image_name(owner);
    Read r = read_image(store.dir, name.c_str(), image);
    // A corrupt image of ours is of no use to anyone later either.
    if (r == Read::Ok || r == Read::Corrupt) ::unlinkat(store.dir, name.c_str(), 0);
    return r == Read::Ok;
}

bool save_env_image(const EnvStore& store, const EnvOwner& owner, std::string_view image) {
    if (store.dir < 0 || !valid_env_image(image)) return false;
    FolderLock lock(store.dir, LOCK_EX);
    remove_stale_images(store.dir);
    ::unlinkat(store.dir, temp_name, 0);
    int fd = openat_retrying(store.dir, temp_name,
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && write_fully(fd, image.data(), image.size());
    ok = ::close(fd) == 0 && ok;
    const std::string name = env_image_name(owner);
    if (ok) ok = ::renameat(store.dir, temp_name, store.dir, name.c_str()) == 0;
    if (!ok) ::unlinkat(store.dir, temp_name, 0);
    return ok;
}

void remove_env_image(const EnvStore& store, const EnvOwner& owner) {
    if (store.dir < 0) return;
    char name[48];
    format_image_name(owner, name, sizeof name);
    FolderLock lock(store.dir, LOCK_EX);
    ::unlinkat(store.dir, name, 0);
}

bool is_env_pending_option(std::string_view arg) {
    return arg.substr(0, pending_prefix.size()) == pending_prefix;
}

int print_env_pending(std::string_view arg) {
    std::string_view digits = arg.substr(pending_prefix.size());
    if (digits.empty() || digits.size() > 9) return 1;
    int pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 1;
        pid = pid * 10 + (c - '0');
    }
    ProcInfo info;
    if (pid <= 0 || !read_proc_info(pid, info)) return 1;
    EnvStore store;
    if (!open_env_store(store, env_state_folder(), false)) return 0;
    std::string image;
    bool have = take_env_image(store, {pid, info.start}, image);
    close_env_store(store);
    if (!have) return 0;

    std::vector<std::string_view> wanted, current;
    for_each_env_entry(image, [&](std::string_view e) { wanted.push_back(e); });
    for (char** e = environ; e && *e; ++e) current.emplace_back(*e);

    OutStream& out = standard_output();
    for (const std::string_view& e : wanted) {
        std::string_view name = name_of(e);
        if (!is_shell_name(name) || entry_named(wanted, name) != &e) continue;
        const std::string_view* now = entry_named(current, name);
        if (now && *now == e) continue;
        out_write(out, e);
        out_char(out, '\0');
    }
    for (const std::string_view& e : current) {
        std::string_view name = name_of(e);
        if (!is_shell_name(name) || entry_named(current, name) != &e) continue;
        if (entry_named(wanted, name)) continue;
        out_write(out, name);
        out_char(out, '\0');
    }
    return 0;
}
