/*
 * Windows error text: picks a Win32 code for the C error number, asks FormatMessageW for the
 * system's message, trims trailing line ends and spaces, and converts the result to UTF-8 in a
 * per-thread buffer. strerror's text is used whenever the system gives none.
 */
#include "platform/error_text.h"

#include <cerrno>
#include <cstring>
#include <windows.h>

#include "platform/win32_support.h"

namespace {

// The Win32 error that an error number most often stands for.
DWORD usual_code(int error) {
    // Numbers not listed map to 0, which skips FormatMessageW and falls back to strerror.
    switch (error) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case EACCES: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC: return ERROR_DISK_FULL;
        case EPIPE: return ERROR_NO_DATA;
        case ENOTDIR: return ERROR_DIRECTORY;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EINTR: return ERROR_OPERATION_ABORTED;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ENOSYS: return ERROR_NOT_SUPPORTED;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        default: return 0;
    }
}

// Thread-local, so each thread's text stays valid until that thread's next call. One byte is kept
// back for the terminator.
thread_local char text[512];

}  // namespace

const char* system_error_text(int error) {
    const unsigned long recent = last_mapped_win32_error();
    // The thread's last Win32 error is preferred only when it maps back to this same number. For
    // example, a recent ERROR_PATH_NOT_FOUND is used if errno_from_win32 turns it into the error
    // asked for; otherwise the usual code is used.
    const DWORD code = recent != 0 && errno_from_win32(recent) == error ? recent : usual_code(error);
    wchar_t wide[256];
    DWORD n = code == 0 ? 0
                        : ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                           0, wide, sizeof wide / sizeof wide[0], nullptr);
    while (n > 0 && (wide[n - 1] == L'\r' || wide[n - 1] == L'\n' || wide[n - 1] == L' ')) --n;
    // Writes at most 511 bytes; a conversion that does not fit returns 0 and falls through to
    // strerror.
    const int len = n == 0 ? 0
                           : ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), text, sizeof text - 1,
                                                   nullptr, nullptr);
    if (len <= 0) return std::strerror(error);  // no text of the system's for it
    text[len] = '\0';
    return text;
}
