/*
 * Converts names between UTF-8 and UTF-16 with the system's converters, turns console output into
 * UTF-16 units, and maps Win32 error codes to C error numbers. Each string conversion sizes its
 * result with a first call and fills it with a second. errno_from_win32 records each nonzero code
 * it maps in a per-thread variable that last_mapped_win32_error reads back.
 */
#include "platform/win32_support.h"

#include <cerrno>
#include <climits>
#include <windows.h>

std::wstring wide_from_utf8(std::string_view text) {
    // Empty input, input longer than the int count the system calls take, or a failed size query
    // gives an empty string.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int n = static_cast<int>(text.size());
    const int need = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), n, nullptr, 0);
    if (need <= 0) return {};
    std::wstring out(static_cast<std::size_t>(need), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), n, out.data(), need);
    return out;
}

std::string utf8_from_wide(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int n = static_cast<int>(text.size());
    const int need = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    if (need <= 0) return {};
    std::string out(static_cast<std::size_t>(need), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), n, out.data(), need, nullptr, nullptr);
    return out;
}

namespace {
// Per thread, so one thread's mapping never overwrites the code another thread is about to report.
thread_local unsigned long last_mapped = 0;

// The length of the valid UTF-8 sequence at p (at most n bytes) and its
// code point; 0 when none starts there.
std::size_t utf8_sequence(const unsigned char* p, std::size_t n, char32_t& cp) {
    const unsigned char b = p[0];
    std::size_t len;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // The lead byte fixes the length and the least code point that length may carry, which refuses
    // overlong forms; E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC, at least 0x800.
    if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07, min = 0x10000;
    else return 0;
    if (len > n) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // F4 90 80 80 would give 0x110000, past the last code point; surrogate code points are refused
    // too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}  // namespace

std::size_t console_text(const unsigned char* p, std::size_t n, unsigned code_page, wchar_t* out,
                         std::size_t room, std::size_t& used) {
    std::size_t units = 0;
    used = 0;
    // Two units of room are kept so that a surrogate pair always fits; a sequence cut off at the
    // end of the input is taken byte by byte.
    while (used < n && units + 2 <= room) {
        char32_t cp = 0;
        const std::size_t len = utf8_sequence(p + used, n - used, cp);
        if (len == 0) {
            wchar_t wc = 0;
            // A byte that the console's code page cannot convert shows as U+FFFD.
            if (::MultiByteToWideChar(code_page, 0, reinterpret_cast<const char*>(p + used), 1, &wc, 1) != 1)
                wc = 0xFFFD;
            out[units++] = wc;
            ++used;
            continue;
        }
        // U+1F600 becomes 0xF600, then 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[units++] = static_cast<wchar_t>(0xD800 + (cp >> 10));
            out[units++] = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out[units++] = static_cast<wchar_t>(cp);
        }
        used += len;
    }
    return units;
}

unsigned long last_mapped_win32_error() { return last_mapped; }

int errno_from_win32(unsigned long code) {
    // Success is not recorded, so the last failure's code stays available for the message.
    if (code != ERROR_SUCCESS) last_mapped = code;
    switch (code) {
        case ERROR_SUCCESS: return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_NO_MORE_FILES:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_OPERATION_ABORTED: return EINTR;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_INVALID_PARAMETER: return EINVAL;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_NOT_SUPPORTED: return ENOSYS;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        default: return EIO;
    }
}

int last_errno() { return errno_from_win32(::GetLastError()); }
