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

#include "io/break_flag.h"
#include "io/processes.h"
#include "io/sys_io.h"

namespace {

constexpr const char* temp_name = ".tmp";
constexpr std::string_view changes_suffix = ".changes";

// Holds the folder's lock for a scope. flock on the folder itself needs no
// lock file that could be swapped.
struct FolderLock {
    int fd;
    FolderLock(int dir, int op) : fd(dir) {
        // Another run may hold the lock for a while; a break ends the wait.
        while (::flock(fd, op) != 0 && errno == EINTR) check_break();
    }
    ~FolderLock() { ::flock(fd, LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};

enum class Read { Missing, Refused, Corrupt, Ok };

// Reads one file of the folder without following a link; only a regular,
// single-linked file of ours with mode 0600 and at most `limit` bytes is
// read.
Read read_private(int dir, const char* name, std::string& bytes, std::size_t limit) {
    bytes.clear();
    int fd = openat_retrying(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Refused;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 07777) != 0600 || st.st_nlink != 1) {
        ::close(fd);
        return Read::Refused;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (st.st_size < 0 || size > limit) {
        ::close(fd);
        return Read::Corrupt;
    }
    bytes.assign(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A file that grew while it was read is not the one it claimed to be.
    char extra;
    bool longer = ::read(fd, &extra, 1) > 0;
    ::close(fd);
    if (got != size || longer) {
        bytes.clear();
        return Read::Corrupt;
    }
    return Read::Ok;
}

Read read_image(int dir, const char* name, std::string& image) {
    Read r = read_private(dir, name, image, env_image_limit);
    if (r == Read::Ok && !valid_env_image(image)) {
        image.clear();
        return Read::Corrupt;
    }
    return r;
}

Read read_changes(int dir, const char* name, EnvChanges& changes) {
    std::string bytes;
    Read r = read_private(dir, name, bytes, env_image_limit);
    if (r == Read::Ok && !decode_env_changes(bytes, changes)) return Read::Corrupt;
    if (r != Read::Ok) changes.clear();
    return r;
}

// Writes a file of the folder through the temporary name; false with errno
// set when it fails.
bool write_private(int dir, const char* name, std::string_view bytes) {
    ::unlinkat(dir, temp_name, 0);
    int fd = openat_retrying(dir, temp_name,
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && write_fully(fd, bytes.data(), bytes.size());
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::renameat(dir, temp_name, dir, name) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlinkat(dir, temp_name, 0);
        // A write that wrote nothing without an error is a full disk.
        errno = saved ? saved : ENOSPC;
    }
    return ok;
}

// PID-START, or PID-START.changes.
bool parse_image_name(const char* name, EnvOwner& owner) {
    char* end = nullptr;
    if (*name < '0' || *name > '9') return false;
    long pid = std::strtol(name, &end, 10);
    if (*end != '-' || pid <= 0 || pid > 0x7fffffffL) return false;
    const char* s = end + 1;
    if (*s < '0' || *s > '9') return false;
    unsigned long long start = std::strtoull(s, &end, 10);
    if (*end != '\0' && std::string_view(end) != changes_suffix) return false;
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

void format_image_name(const EnvOwner& owner, char* buf, std::size_t size, bool changes) {
    std::snprintf(buf, size, "%d-%llu%s", owner.pid, owner.start, changes ? ".changes" : "");
}

}  // namespace

std::string env_state_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/vorel";
    return "/tmp/vorel-" + std::to_string(::getuid());
}

bool open_env_store(EnvStore& store, const std::string& folder, bool create, std::string* why) {
    store.dir = -1;
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return refuse(std::strerror(errno));
    int fd = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        struct stat lst;
        if (::lstat(folder.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
            return refuse("a symbolic link, not followed");
        if (e == ENOTDIR) return refuse("not a folder");
        return refuse(std::strerror(e));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return refuse(std::strerror(errno));
    }
    const char* reason = nullptr;
    if (!S_ISDIR(st.st_mode)) reason = "not a folder";
    else if (st.st_uid != ::getuid()) reason = "not owned by you";
    else if ((st.st_mode & 077) != 0) reason = "open to other users (mode is not 0700)";
    if (reason) {
        ::close(fd);
        return refuse(reason);
    }
    store.dir = fd;
    return true;
}

void close_env_store(EnvStore& store) {
    if (store.dir >= 0) ::close(store.dir);
    store.dir = -1;
}

std::string env_image_name(const EnvOwner& owner) {
    char name[64];
    format_image_name(owner, name, sizeof name, false);
    return name;
}

std::string env_changes_name(const EnvOwner& owner) {
    char name[64];
    format_image_name(owner, name, sizeof name, true);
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

bool update_env_store(const EnvStore& store, const EnvOwner& owner, const EnvUpdate& update,
                      std::string& why) {
    if (store.dir < 0) {
        why = "not open";
        return false;
    }
    const std::string image_name = env_image_name(owner);
    const std::string changes_name = env_changes_name(owner);
    FolderLock lock(store.dir, LOCK_EX);
    remove_stale_images(store.dir);
    std::string image;
    EnvChanges changes;
    // Unusable files (a link, a foreign or corrupt one) are replaced, never
    // read or followed: the rename puts the new file in place of the name.
    if (read_image(store.dir, image_name.c_str(), image) != Read::Ok) image.clear();
    if (read_changes(store.dir, changes_name.c_str(), changes) != Read::Ok) changes.clear();
    if (!update(image, changes)) return true;
    if (!valid_env_image(image)) {
        why = "the block lost its end";
        return false;
    }
    // The changes go first: an image without its changes would make a later
    // run's capacity check count variables that never reach the shell, while
    // changes without the image only lose the listing's view of them.
    if (!write_private(store.dir, changes_name.c_str(), encode_env_changes(changes)) ||
        !write_private(store.dir, image_name.c_str(), image)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool take_env_changes(const EnvStore& store, const EnvOwner& owner, EnvChanges& changes) {
    changes.clear();
    if (store.dir < 0) return false;
    FolderLock lock(store.dir, LOCK_EX);
    const std::string image_name = env_image_name(owner);
    const std::string changes_name = env_changes_name(owner);
    Read r = read_changes(store.dir, changes_name.c_str(), changes);
    // Files that are refused (a link, another owner) are left alone; ours
    // go, usable or corrupt, so that the next run starts from the shell.
    if (r == Read::Ok || r == Read::Corrupt) {
        ::unlinkat(store.dir, changes_name.c_str(), 0);
        std::string image;
        Read ri = read_image(store.dir, image_name.c_str(), image);
        if (ri == Read::Ok || ri == Read::Corrupt) ::unlinkat(store.dir, image_name.c_str(), 0);
    }
    return r == Read::Ok;
}

void remove_env_image(const EnvStore& store, const EnvOwner& owner) {
    if (store.dir < 0) return;
    char name[64];
    FolderLock lock(store.dir, LOCK_EX);
    format_image_name(owner, name, sizeof name, false);
    ::unlinkat(store.dir, name, 0);
    format_image_name(owner, name, sizeof name, true);
    ::unlinkat(store.dir, name, 0);
}
