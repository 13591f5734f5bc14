// Files as the system gives them: opening, reading and writing some bytes,
// and what a file is. A file is an int descriptor on every system (on
// Windows a C runtime descriptor over the file's handle), so the standard
// streams are 0, 1 and 2 everywhere.
//
// These are single system calls: nothing is made again after an
// interruption, nothing looks at a break, nothing is reported. Whoever
// calls decides (io/ owns the retrying, the break checks and the messages).
// Errors are C error numbers (<cerrno>), so that every system's failures
// read alike in "vorel: NAME: REASON".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_identity.h"

enum class FileKind : uint8_t { Regular, Folder, CharDevice, Other };

struct FileInfo {
    FileKind kind = FileKind::Other;
    int64_t size = 0;
    FileId id{};
    // The null device: its bytes meet nothing.
    bool null_device = false;
    // A pipe or FIFO, where the system can move a file's bytes without
    // passing them through the process (file_splice_to_pipe).
    bool pipe = false;
    // Permission bits (07777 on POSIX), owner and group, for a file that
    // takes another's place with the same ones.
    uint32_t mode = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
};

// How a file is opened for reading. Input: a file a run reads as input,
// which never becomes the controlling terminal; InputNoWait too, and the
// open itself never waits (a FIFO without its writer).
enum class ReadOpen : uint8_t { Plain, Input, InputNoWait };
// How a file is opened for writing: created or emptied, created or
// appended to, or an existing file written where it stands (neither
// created nor emptied, and the open never waits).
enum class WriteOpen : uint8_t { Truncate, Append, Existing };

// The descriptor, or minus the error number (-EINTR: interrupted).
int file_open_read(const char* path, ReadOpen how);
int file_open_write(const char* path, WriteOpen how);
// A folder opened to be synced (file_sync) or looked at (file_info).
int file_open_folder(const char* path);
// 0 or the error number.
int file_close(int fd);

// Ok: `bytes` were moved (more than none). End: a read found the end of the
// input (a write never ends so). Interrupted: a signal came first, nothing
// moved. Again: a descriptor set not to wait has nothing yet (reads only).
// Error: `error` says why.
enum class IoStatus : uint8_t { Ok, End, Interrupted, Again, Error };
// Sixteen bytes: it comes back in two registers.
struct IoResult {
    IoStatus status = IoStatus::Error;
    int error = 0;
    std::size_t bytes = 0;
};

IoResult file_read(int fd, void* buf, std::size_t n);
IoResult file_write(int fd, const void* data, std::size_t n);
// `first` then `second` in one call where the system can (either may be
// empty, not both).
IoResult file_write_two(int fd, const void* first, std::size_t first_n, const void* second,
                        std::size_t second_n);
// At an offset, leaving the file position alone.
IoResult file_read_at(int fd, void* buf, std::size_t n, int64_t at);
IoResult file_write_at(int fd, const void* data, std::size_t n, int64_t at);
// Moves up to n bytes of the file `from`, from offset `at` on, into the
// pipe `to` inside the system, leaving the file position alone. End: the
// file holds nothing at `at`; Error with EINVAL or ENOSYS: the system
// cannot move bytes between these two.
IoResult file_splice_to_pipe(int from, int64_t at, int to, std::size_t n);
// The bytes the pipe holds at most, or -1; and a request that it hold
// `bytes` (0 or the error number).
int64_t pipe_capacity(int fd);
int set_pipe_capacity(int fd, int64_t bytes);
// Waits until a read would not have to wait; 0 or the error number (EINTR:
// interrupted).
int file_wait_readable(int fd);

// 0 or the error number.
int file_truncate(int fd, int64_t size);
int file_sync(int fd);

// What the open file is; 0 or the error number.
int file_info(int fd, FileInfo& info);
// What the named file is, through symbolic links or (follow_links false)
// not; 0 or the error number.
int path_info(const char* path, FileInfo& info, bool follow_links = true);

// Where the next read or write lands; -1 when the file has no position.
int64_t file_position(int fd);
// Whether every write lands at the end of the file, wherever the position is.
bool file_appends(int fd);
// Whether the descriptor is a terminal (a console on Windows).
bool file_is_terminal(int fd);

// The absolute name of the file `path` names, every link resolved; 0 or the
// error number.
int real_path(const char* path, std::string& out);
