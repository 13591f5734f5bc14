#include "env/env_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "env/env_store_calls.h"
#include "io/break_flag.h"
#include "io/processes.h"
#include "io/sys_io.h"

namespace {

constexpr const char* temp_name = ".tmp";
constexpr std::string_view changes_suffix = ".changes";

// Holds the folder's lock for a scope. flock on the folder itself needs no
// lock file that could be swapped. The lock is the process's: an operation
// that starts while another one of this process holds it (the clean-up of
// a process that ends in the middle of a save) goes on under that lock
// instead of waiting for itself.
int lock_depth = 0;

long long now_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct FolderLock {
    int fd;
    bool held = false;
    std::string failure;  // why it is not held

    FolderLock(int dir, int op, EnvLockWait wait) : fd(dir) {
        if (lock_depth > 0) {
            held = true;
        } else if (wait == EnvLockWait::UntilFree) {
            // Another run may hold the lock for a while; a break ends the
            // wait, and the process's clean-up then keeps what is pending.
            for (;;) {
                check_break();
                if (::flock(fd, op) == 0) {
                    held = true;
                    break;
                }
                if (errno != EINTR) {
                    failure = std::strerror(errno);
                    break;
                }
            }
        } else {
            // A clean-up asks without waiting and looks again, so that it
            // can give up in time; a second break gives up at once.
            const long long start = now_ms();
            for (;;) {
                if (::flock(fd, op | LOCK_NB) == 0) {
                    held = true;
                    break;
                }
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    failure = std::strerror(errno);
                    break;
                }
                if (break_repeated()) {
                    failure = "still locked at a second break";
                    break;
                }
                if (now_ms() - start >= env_lock_patience_ms) {
                    failure = "still locked after " + std::to_string(env_lock_patience_ms / 1000) +
                              " seconds";
                    break;
                }
                timespec nap{0, 10 * 1000 * 1000};
                ::nanosleep(&nap, nullptr);
            }
        }
        if (held) ++lock_depth;
    }
    ~FolderLock() {
        if (held && --lock_depth == 0) ::flock(fd, LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};

// What reading one file of the folder found. Only Corrupt is a file read
// whole (or whose size alone rules it out) that is not in the form it must
// have; Failed is a read error, which says nothing about the file.
enum class Read { Missing, Refused, Corrupt, Failed, Ok };

struct ReadResult {
    Read kind;
    std::string reason;  // for Failed
};

ReadResult failed(const char* reason) { return {Read::Failed, reason}; }

// A regular, single-linked file of ours with mode 0600: the only kind the
// store reads or removes.
bool private_file(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 07777) == 0600 &&
           st.st_nlink == 1;
}

// Reads one file of the folder without following a link; only a private
// file of at most `limit` bytes is read.
ReadResult read_private(int dir, const char* name, std::string& bytes, std::size_t limit) {
    bytes.clear();
    int fd = openat_retrying(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {Read::Missing, {}};
        // A link (not followed), or a file we may not open: not one of ours.
        if (errno == ELOOP || errno == EACCES || errno == EPERM) return {Read::Refused, {}};
        return failed(std::strerror(errno));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failed(std::strerror(e));
    }
    if (!private_file(st)) {
        ::close(fd);
        return {Read::Refused, {}};
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (st.st_size < 0 || size > limit) {
        ::close(fd);
        return {Read::Corrupt, {}};
    }
    bytes.assign(size, '\0');
    std::size_t got = 0;
    ReadResult result{Read::Ok, {}};
    // One byte more than the size: a file that grew while it was read is
    // not the one it claimed to be.
    char extra;
    for (;;) {
        const bool more = got < size;
        ssize_t n = env_store_calls.read(fd, more ? bytes.data() + got : &extra, more ? size - got : 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = failed(std::strerror(errno));
            break;
        }
        if (n == 0 && more) {
            result = failed("changed while it was read");
            break;
        }
        if (!more) {
            if (n > 0) result = failed("changed while it was read");
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (result.kind != Read::Ok) bytes.clear();
    return result;
}

ReadResult read_image(int dir, const char* name, std::string& image) {
    ReadResult r = read_private(dir, name, image, env_image_limit);
    if (r.kind == Read::Ok && !valid_env_image(image)) {
        image.clear();
        r.kind = Read::Corrupt;
    }
    return r;
}

ReadResult read_changes(int dir, const char* name, EnvChanges& changes) {
    std::string bytes;
    ReadResult r = read_private(dir, name, bytes, env_image_limit);
    if (r.kind == Read::Ok && !decode_env_changes(bytes, changes)) r.kind = Read::Corrupt;
    if (r.kind != Read::Ok) changes.clear();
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
// same id. Called with the folder locked. False with errno set when the
// folder could not be listed to its end: a listing that fails part-way is
// a read error, not the end of the folder (the stale files found before it
// still go).
bool remove_stale_images(int dir) {
    int fd = ::dup(dir);
    if (fd < 0) return false;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    ::rewinddir(d);
    std::vector<std::string> stale;
    int error = 0;
    for (;;) {
        errno = 0;
        const struct dirent* e = env_store_calls.readdir(d);
        if (!e) {
            error = errno;
            break;
        }
        EnvOwner owner;
        if (!parse_image_name(e->d_name, owner)) continue;
        ProcInfo info;
        if (read_proc_info(owner.pid, info) && info.start == owner.start) continue;
        stale.emplace_back(e->d_name);
    }
    ::closedir(d);
    for (const std::string& name : stale) ::unlinkat(dir, name.c_str(), 0);
    errno = error;
    return error == 0;
}

std::string path_in(const EnvStore& store, const std::string& name) {
    return store.folder + "/" + name;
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
    store.folder = folder;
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

EnvLoad load_env_image(const EnvStore& store, const EnvOwner& owner, std::string& image,
                       EnvStoreNotes& notes) {
    if (store.dir < 0) return EnvLoad::None;
    const std::string name = env_image_name(owner);
    FolderLock lock(store.dir, LOCK_SH, EnvLockWait::UntilFree);
    if (!lock.held) {
        notes.push_back({store.folder, lock.failure, false});
        return EnvLoad::Failed;
    }
    const ReadResult r = read_image(store.dir, name.c_str(), image);
    if (r.kind == Read::Failed) {
        notes.push_back({path_in(store, name), r.reason, true});
        return EnvLoad::Failed;
    }
    return r.kind == Read::Ok ? EnvLoad::Loaded : EnvLoad::None;
}

bool update_env_store(const EnvStore& store, const EnvOwner& owner, const EnvUpdate& update,
                      EnvLockWait wait, EnvStoreNotes& notes) {
    if (store.dir < 0) {
        notes.push_back({store.folder, "not open", false});
        return false;
    }
    const std::string image_name = env_image_name(owner);
    const std::string changes_name = env_changes_name(owner);
    FolderLock lock(store.dir, LOCK_EX, wait);
    if (!lock.held) {
        notes.push_back({store.folder, lock.failure, false});
        return false;
    }
    if (!remove_stale_images(store.dir))
        notes.push_back({store.folder, std::strerror(errno), true});
    std::string image;
    EnvChanges changes;
    // Unusable files (a link, a foreign or corrupt one) are replaced, never
    // read or followed: the rename puts the new file in place of the name.
    // A file that could not be read may hold what other runs kept: it stays.
    const ReadResult ri = read_image(store.dir, image_name.c_str(), image);
    const ReadResult rc = read_changes(store.dir, changes_name.c_str(), changes);
    bool unreadable = false;
    for (const auto& [r, name] : {std::pair{&ri, &image_name}, std::pair{&rc, &changes_name}}) {
        if (r->kind == Read::Failed) {
            notes.push_back({path_in(store, *name), r->reason, true});
            unreadable = true;
        }
    }
    if (unreadable) return false;
    if (!update(image, changes)) return true;
    if (!valid_env_image(image)) {
        notes.push_back({store.folder, "the block lost its end", false});
        return false;
    }
    // The changes go first: an image without its changes would make a later
    // run's capacity check count variables that never reach the shell, while
    // changes without the image only lose the listing's view of them.
    if (!write_private(store.dir, changes_name.c_str(), encode_env_changes(changes)) ||
        !write_private(store.dir, image_name.c_str(), image)) {
        notes.push_back({store.folder, std::strerror(errno), false});
        return false;
    }
    for (const auto& [r, name] : {std::pair{&ri, &image_name}, std::pair{&rc, &changes_name}})
        if (r->kind == Read::Corrupt) notes.push_back({path_in(store, *name), "corrupt; replaced", false});
    return true;
}

bool take_env_changes(const EnvStore& store, const EnvOwner& owner, EnvChanges& changes,
                      EnvStoreNotes& notes) {
    changes.clear();
    if (store.dir < 0) return false;
    FolderLock lock(store.dir, LOCK_EX, EnvLockWait::UntilFree);
    if (!lock.held) {
        notes.push_back({store.folder, lock.failure, false});
        return false;
    }
    const std::string image_name = env_image_name(owner);
    const std::string changes_name = env_changes_name(owner);
    const ReadResult r = read_changes(store.dir, changes_name.c_str(), changes);
    // Changes that could not be read stay for a later try; refused files
    // (a link, another owner) are left alone. Ours go, taken or corrupt,
    // and the image with them, so that the next run starts from the shell.
    if (r.kind == Read::Failed) notes.push_back({path_in(store, changes_name), r.reason, true});
    if (r.kind == Read::Corrupt) notes.push_back({path_in(store, changes_name), "corrupt; removed", false});
    if (r.kind == Read::Ok || r.kind == Read::Corrupt) {
        ::unlinkat(store.dir, changes_name.c_str(), 0);
        struct stat st;
        if (::fstatat(store.dir, image_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && private_file(st))
            ::unlinkat(store.dir, image_name.c_str(), 0);
    }
    return r.kind == Read::Ok;
}

void remove_env_image(const EnvStore& store, const EnvOwner& owner) {
    if (store.dir < 0) return;
    char name[64];
    FolderLock lock(store.dir, LOCK_EX, EnvLockWait::Bounded);
    // Left for the next save's sweep of ended processes when the lock does
    // not come.
    if (!lock.held) return;
    format_image_name(owner, name, sizeof name, false);
    ::unlinkat(store.dir, name, 0);
    format_image_name(owner, name, sizeof name, true);
    ::unlinkat(store.dir, name, 0);
}

EnvStoreCalls env_store_calls = {::read, ::readdir};
