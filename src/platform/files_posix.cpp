/*
 * POSIX side of the file layer. Each call wraps one system call and turns its result into a
 * descriptor (or minus errno), an error number, or an IoResult, reading errno straight after the
 * call. result_of sorts a byte count into Ok, End, Interrupted, Again or Error. fill_info turns a
 * stat record into FileInfo. Only Linux has splice and pipe sizes; other systems answer ENOSYS or
 * -1.
 */
#include "platform/files.h"
#include "platform/files_posix.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The helpers below sit on the path of every read and every look at a
// file: inlined, the seam costs a walk of thousands of files no more than
// the calls it makes.
[[gnu::always_inline]] inline IoResult result_of(ssize_t got) {
    // A positive count is Ok and 0 is End. A -1 is sorted by errno, with EAGAIN and EWOULDBLOCK
    // (which may be equal) both giving Again.
    if (got > 0) return {IoStatus::Ok, 0, static_cast<std::size_t>(got)};
    if (got == 0) return {IoStatus::End, 0, 0};
    if (errno == EINTR) return {IoStatus::Interrupted, EINTR, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoStatus::Again, errno, 0};
    return {IoStatus::Error, errno, 0};
}

// A write that took nothing and said nothing: nothing more will go.
IoResult write_result_of(ssize_t wrote) {
    // A write that moved nothing is an Error with error 0, never End.
    if (wrote == 0) return {IoStatus::Error, 0, 0};
    return result_of(wrote);
}

// A failed open gives minus errno, so a missing file yields -ENOENT.
int opened(int fd) { return fd >= 0 ? fd : -errno; }

// Whether the character device is the null device, asked of /dev/null once.
bool is_null_device(const struct stat& st) {
    // The static local is set up once, on first use. If stat fails, mode 0 fails S_ISCHR, so no
    // device is ever taken for the null device.
    static const struct stat null_st = [] {
        struct stat n {};
        if (::stat("/dev/null", &n) != 0) n.st_mode = 0;
        return n;
    }();
    // The check compares device numbers (st_rdev), so any node for the same device also counts.
    return S_ISCHR(null_st.st_mode) && st.st_rdev == null_st.st_rdev;
}

[[gnu::always_inline]] inline void fill_info(const struct stat& st, FileInfo& info) {
    switch (st.st_mode & S_IFMT) {
        case S_IFREG: info.kind = FileKind::Regular; break;
        case S_IFDIR: info.kind = FileKind::Folder; break;
        case S_IFCHR: info.kind = FileKind::CharDevice; break;
        default: info.kind = FileKind::Other; break;
    }
    info.size = static_cast<int64_t>(st.st_size);
    info.id = file_id(st);
    info.null_device = info.kind == FileKind::CharDevice && is_null_device(st);
    info.pipe = S_ISFIFO(st.st_mode);
    // Keeps the setuid, setgid and sticky bits as well as the permission bits.
    info.mode = static_cast<uint32_t>(st.st_mode & 07777);
    info.owner = static_cast<uint32_t>(st.st_uid);
    info.group = static_cast<uint32_t>(st.st_gid);
}

}  // namespace

FileId file_id(const struct stat& st) {
    return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

int file_open_read(const char* path, ReadOpen how) {
    // O_CLOEXEC keeps descriptors out of child processes.
    int flags = O_RDONLY | O_CLOEXEC;
    if (how != ReadOpen::Plain) flags |= O_NOCTTY;
    // O_NONBLOCK stays once open: it changes nothing for a regular file,
    // the only kind such an open is for.
    if (how == ReadOpen::InputNoWait) flags |= O_NONBLOCK;
    return opened(::open(path, flags));
}

int file_open_write(const char* path, WriteOpen how) {
    switch (how) {
        // Mode 0666 is narrowed by the process umask.
        case WriteOpen::Truncate: return opened(::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_TRUNC, 0666));
        case WriteOpen::Append: return opened(::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0666));
        case WriteOpen::Existing: break;
    }
    // Without O_CREAT a missing file fails. O_NONBLOCK makes opening a FIFO with no reader fail at
    // once instead of waiting.
    return opened(::open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

int file_open_folder(const char* path) { return opened(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

int file_close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

IoResult file_read(int fd, void* buf, std::size_t n) { return result_of(::read(fd, buf, n)); }

IoResult file_write(int fd, const void* data, std::size_t n) { return write_result_of(::write(fd, data, n)); }

IoResult file_write_two(int fd, const void* first, std::size_t first_n, const void* second,
                        std::size_t second_n) {
    // writev takes non-const pointers but only reads through them.
    iovec parts[2] = {{const_cast<void*>(first), first_n}, {const_cast<void*>(second), second_n}};
    // An empty first part is skipped, so only the second part is passed, as one iovec.
    const int skip = first_n == 0 ? 1 : 0;
    const ssize_t wrote = ::writev(fd, parts + skip, 2 - skip);
    // Nothing taken is no end: the caller goes on.
    if (wrote == 0) return {IoStatus::Ok, 0, 0};
    return result_of(wrote);
}

IoResult file_read_at(int fd, void* buf, std::size_t n, int64_t at) {
    return result_of(::pread(fd, buf, n, static_cast<off_t>(at)));
}

IoResult file_write_at(int fd, const void* data, std::size_t n, int64_t at) {
    return write_result_of(::pwrite(fd, data, n, static_cast<off_t>(at)));
}

// splice and the pipe's size are Linux's; another POSIX system says it
// cannot, and the bytes are written.
#if defined(__linux__)
IoResult file_splice_to_pipe(int from, int64_t at, int to, std::size_t n) {
    // splice updates the copy and not the file position.
    loff_t place = static_cast<loff_t>(at);
    return result_of(::splice(from, &place, to, nullptr, n, 0));
}

int64_t pipe_capacity(int fd) {
    const int bytes = ::fcntl(fd, F_GETPIPE_SZ);
    return bytes >= 0 ? bytes : -1;
}

int set_pipe_capacity(int fd, int64_t bytes) {
    return ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(bytes)) >= 0 ? 0 : errno;
}
#else
IoResult file_splice_to_pipe(int, int64_t, int, std::size_t) { return {IoStatus::Error, ENOSYS, 0}; }

int64_t pipe_capacity(int) { return -1; }

int set_pipe_capacity(int, int64_t) { return ENOSYS; }
#endif

int file_wait_readable(int fd) {
    // Timeout -1 waits with no limit. revents is not examined, so a hang-up or error also returns
    // 0.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, -1) < 0 ? errno : 0;
}

int file_truncate(int fd, int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno; }

int file_sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int file_info(int fd, FileInfo& info) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    fill_info(st, info);
    return 0;
}

int path_info(const char* path, FileInfo& info, bool follow_links) {
    struct stat st;
    // lstat describes a symbolic link itself rather than its target.
    if ((follow_links ? ::stat(path, &st) : ::lstat(path, &st)) != 0) return errno;
    fill_info(st, info);
    return 0;
}

// lseek fails on a pipe or terminal, giving -1.
int64_t file_position(int fd) { return static_cast<int64_t>(::lseek(fd, 0, SEEK_CUR)); }

bool file_appends(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    // O_APPEND is read from the open file's status flags; a failed fcntl answers false.
    return flags >= 0 && (flags & O_APPEND);
}

bool file_is_terminal(int fd) { return ::isatty(fd) == 1; }

int real_path(const char* path, std::string& out) {
    // With a null buffer realpath allocates the result with malloc; it is copied and then freed.
    char* real = ::realpath(path, nullptr);
    if (!real) return errno;
    out.assign(real);
    std::free(real);
    return 0;
}
