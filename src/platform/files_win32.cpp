// Files on Windows: handles from CreateFileW behind C runtime descriptors
// (_open_osfhandle), so that the layers above keep their int descriptors
// and the standard streams stay 0, 1 and 2. Every read and write goes to
// the handle itself (ReadFile, WriteFile): the runtime's text mode never
// touches the bytes.
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/win32_support.h"

namespace {

// Descriptors opened to append (FILE_APPEND_DATA): the runtime keeps no
// flag that could be asked.
constexpr int tracked_descriptors = 4096;
bool appending[tracked_descriptors];

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The descriptor for a handle that CreateFileW gave, or minus the error
// number (the handle is closed then).
int descriptor_for(HANDLE h, int flags) {
    if (h == INVALID_HANDLE_VALUE) return -last_errno();
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        return -EMFILE;
    }
    return fd;
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE open_handle(const char* path, DWORD access, DWORD disposition, DWORD flags) {
    const std::wstring name = wide_from_utf8(path);
    if (name.empty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(name.c_str(), access, share_all, nullptr, disposition, flags, nullptr);
}

// At most this much in one ReadFile or WriteFile (their counts are 32 bits).
DWORD chunk(std::size_t n) { return n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n); }

int64_t joined(DWORD high, DWORD low) { return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low); }

int info_of_handle(HANDLE h, FileInfo& info) {
    info = FileInfo{};
    const DWORD type = ::GetFileType(h);
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return last_errno();
    if (type == FILE_TYPE_CHAR) {
        info.kind = FileKind::CharDevice;
        DWORD mode = 0;
        // A character device that is not a console is, in practice, NUL
        // (serial ports aside): its bytes meet no reader.
        info.null_device = ::GetConsoleMode(h, &mode) == 0;
        info.mode = 0666;
        return 0;
    }
    if (type != FILE_TYPE_DISK) {
        info.kind = FileKind::Other;  // a pipe
        info.mode = 0666;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION data;
    if (!::GetFileInformationByHandle(h, &data)) return last_errno();
    info.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
    info.size = joined(data.nFileSizeHigh, data.nFileSizeLow);
    info.id = FileId{data.dwVolumeSerialNumber,
                     static_cast<uint64_t>(joined(data.nFileIndexHigh, data.nFileIndexLow))};
    info.mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    return 0;
}

// The file position, moved to `to` (from the start; -1: left where it is);
// -1 when the handle has none.
int64_t move_position(HANDLE h, int64_t to, DWORD from = FILE_BEGIN) {
    LARGE_INTEGER distance, now;
    distance.QuadPart = to;
    if (!::SetFilePointerEx(h, distance, &now, from)) return -1;
    return now.QuadPart;
}

IoResult failed_io(bool reading) {
    const DWORD code = ::GetLastError();
    // The writer of a pipe closed it: the end of the input.
    if (reading && (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)) return {IoStatus::End, 0, 0};
    // CancelSynchronousIo, as a break cancels a waiting read or write.
    if (code == ERROR_OPERATION_ABORTED) return {IoStatus::Interrupted, EINTR, 0};
    return {IoStatus::Error, errno_from_win32(code), 0};
}

}  // namespace

int file_open_read(const char* path, ReadOpen) {
    // Backup semantics let a folder open too, so that the caller learns
    // that it is one. Others may delete or replace the file while it is
    // read (an in-place rewrite of an input), as on POSIX.
    return descriptor_for(open_handle(path, GENERIC_READ, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN),
                          _O_RDONLY);
}

int file_open_write(const char* path, WriteOpen how) {
    if (how == WriteOpen::Existing)
        return descriptor_for(open_handle(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL),
                              _O_WRONLY);
    if (how == WriteOpen::Append) {
        // Without FILE_WRITE_DATA every write lands at the end.
        const int fd = descriptor_for(open_handle(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL),
                                      _O_WRONLY | _O_APPEND);
        if (fd >= 0 && fd < tracked_descriptors) appending[fd] = true;
        return fd;
    }
    // Emptied in place rather than created anew, so that the file keeps its
    // identity and attributes, as O_TRUNC keeps them.
    const HANDLE h = open_handle(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) == FILE_TYPE_DISK && !::SetEndOfFile(h)) {
        const int error = last_errno();
        ::CloseHandle(h);
        return -error;
    }
    return descriptor_for(h, _O_WRONLY);
}

int file_open_folder(const char* path) {
    return descriptor_for(open_handle(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS),
                          _O_RDONLY);
}

int file_close(int fd) {
    if (fd >= 0 && fd < tracked_descriptors) appending[fd] = false;
    return ::_close(fd) == 0 ? 0 : errno;
}

IoResult file_read(int fd, void* buf, std::size_t n) {
    DWORD got = 0;
    if (!::ReadFile(handle_of(fd), buf, chunk(n), &got, nullptr)) return failed_io(true);
    if (got == 0) return {IoStatus::End, 0, 0};
    return {IoStatus::Ok, 0, got};
}

namespace {

// A console shows UTF-16: the program's UTF-8 goes to it as text, so that
// it is right whatever the console's code page (WriteFile would show the
// bytes in that code page). Through a fixed buffer: the last message of a
// process out of memory goes this way too.
IoResult console_write(HANDLE h, const unsigned char* p, std::size_t n) {
    wchar_t wide[2048];
    const unsigned code_page = ::GetConsoleOutputCP();
    std::size_t done = 0;
    while (done < n) {
        std::size_t used = 0;
        const std::size_t units = console_text(p + done, n - done, code_page, wide, 2048, used);
        DWORD wrote = 0;
        for (std::size_t at = 0; at < units; at += wrote) {
            if (!::WriteConsoleW(h, wide + at, static_cast<DWORD>(units - at), &wrote, nullptr) || wrote == 0) {
                if (done > 0) return {IoStatus::Ok, 0, done};
                return failed_io(false);
            }
        }
        done += used;
    }
    return {IoStatus::Ok, 0, n};
}

}  // namespace

IoResult file_write(int fd, const void* data, std::size_t n) {
    DWORD wrote = 0;
    const HANDLE h = handle_of(fd);
    DWORD mode = 0;
    if (::GetConsoleMode(h, &mode)) return console_write(h, static_cast<const unsigned char*>(data), n);
    if (!::WriteFile(h, data, chunk(n), &wrote, nullptr)) return failed_io(false);
    if (wrote == 0) return {IoStatus::Error, 0, 0};
    return {IoStatus::Ok, 0, wrote};
}

IoResult file_write_two(int fd, const void* first, std::size_t first_n, const void* second,
                        std::size_t second_n) {
    // No gathering write for an ordinary handle: one after the other. When
    // the first part went whole but the second fails, what went counts; the
    // caller's next write meets the failure again.
    if (first_n == 0) return file_write(fd, second, second_n);
    const IoResult a = file_write(fd, first, first_n);
    if (a.status != IoStatus::Ok || a.bytes < first_n || second_n == 0) return a;
    const IoResult b = file_write(fd, second, second_n);
    if (b.status != IoStatus::Ok) return a;
    return {IoStatus::Ok, 0, a.bytes + b.bytes};
}

IoResult file_read_at(int fd, void* buf, std::size_t n, int64_t at) {
    // A read at an offset moves a synchronous handle's position: it is put
    // back after.
    const HANDLE h = handle_of(fd);
    const int64_t was = move_position(h, 0, FILE_CURRENT);
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<uint64_t>(at));
    where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(at) >> 32);
    DWORD got = 0;
    const BOOL ok = ::ReadFile(h, buf, chunk(n), &got, &where);
    const DWORD code = ::GetLastError();
    if (was >= 0) move_position(h, was);
    if (!ok) {
        ::SetLastError(code);
        if (code == ERROR_HANDLE_EOF) return {IoStatus::End, 0, 0};
        return failed_io(true);
    }
    if (got == 0) return {IoStatus::End, 0, 0};
    return {IoStatus::Ok, 0, got};
}

IoResult file_write_at(int fd, const void* data, std::size_t n, int64_t at) {
    const HANDLE h = handle_of(fd);
    const int64_t was = move_position(h, 0, FILE_CURRENT);
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<uint64_t>(at));
    where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(at) >> 32);
    DWORD wrote = 0;
    const BOOL ok = ::WriteFile(h, data, chunk(n), &wrote, &where);
    const DWORD code = ::GetLastError();
    if (was >= 0) move_position(h, was);
    if (!ok) {
        ::SetLastError(code);
        return failed_io(false);
    }
    if (wrote == 0) return {IoStatus::Error, 0, 0};
    return {IoStatus::Ok, 0, wrote};
}

// No system call moves a file's bytes into a pipe here (FileInfo::pipe
// stays false, so nobody asks).
IoResult file_splice_to_pipe(int, int64_t, int, std::size_t) { return {IoStatus::Error, ENOSYS, 0}; }

int64_t pipe_capacity(int) { return -1; }

int set_pipe_capacity(int, int64_t) { return ENOSYS; }

int file_wait_readable(int) {
    // Reads of pipes, files and consoles wait by themselves here: a read
    // never answers Again, so there is never anything to wait for.
    return 0;
}

int file_truncate(int fd, int64_t size) {
    const HANDLE h = handle_of(fd);
    const int64_t was = move_position(h, 0, FILE_CURRENT);
    if (move_position(h, size) < 0 || !::SetEndOfFile(h)) {
        const int error = last_errno();
        if (was >= 0) move_position(h, was);
        return error;
    }
    if (was >= 0) move_position(h, was);
    return 0;
}

int file_sync(int fd) {
    const HANDLE h = handle_of(fd);
    FileInfo info;
    // A folder's entries reach the disk with the rename itself: as a file
    // system that cannot sync a folder says on POSIX.
    if (info_of_handle(h, info) == 0 && info.kind == FileKind::Folder) return EINVAL;
    return ::FlushFileBuffers(h) ? 0 : last_errno();
}

int file_info(int fd, FileInfo& info) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) return EBADF;
    return info_of_handle(h, info);
}

int path_info(const char* path, FileInfo& info, bool follow_links) {
    // Attributes alone may be read from a file that another process holds
    // open without sharing.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!follow_links) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE h = open_handle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags);
    if (h == INVALID_HANDLE_VALUE) return last_errno();
    const int error = info_of_handle(h, info);
    ::CloseHandle(h);
    return error;
}

int64_t file_position(int fd) {
    const HANDLE h = handle_of(fd);
    if (::GetFileType(h) != FILE_TYPE_DISK) return -1;
    return move_position(h, 0, FILE_CURRENT);
}

bool file_appends(int fd) { return fd >= 0 && fd < tracked_descriptors && appending[fd]; }

bool file_is_terminal(int fd) {
    // A console, not merely a character device: NUL is one too.
    DWORD mode = 0;
    return ::GetConsoleMode(handle_of(fd), &mode) != 0;
}

int real_path(const char* path, std::string& out) {
    const HANDLE h = open_handle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) return last_errno();
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    if (n >= name.size()) {
        name.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    }
    const int error = n == 0 || n >= name.size() ? last_errno() : 0;
    ::CloseHandle(h);
    if (error != 0) return error;
    name.resize(n);
    // "\\?\C:\dir\file" and "\\?\UNC\server\share\file" as a user writes
    // them, with vorel's "/" (platform.md: "\" reads as "/").
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) name = L"\\\\" + name.substr(8);
    else if (name.rfind(L"\\\\?\\", 0) == 0) name = name.substr(4);
    out = utf8_from_wide(name);
    for (char& c : out)
        if (c == '\\') c = '/';
    return 0;
}
