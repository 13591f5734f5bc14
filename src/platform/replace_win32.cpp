// Replacing a file on Windows: the temporary file is made hidden beside the
// target, shared for deletion so that a discard works while it is open,
// and takes the target's place with MoveFileExW.
#include "platform/replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

#include "platform/win32_support.h"

namespace {

// Long names (\\?\ aside) are shorter than this; fixed storage, as a
// discard may come when memory has run out.
constexpr int wide_path_room = 32768;
wchar_t discard_name[wide_path_room];

// Six characters of a name from a counter mixed with the clock and the
// process id: unlikely to meet an existing name, and CREATE_NEW makes sure.
void fill_name(char* x, unsigned attempt) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t v = ::GetTickCount64() * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(::GetCurrentProcessId()) << 20) ^
                 (attempt * 0xBF58476D1CE4E5B9ull);
    for (int i = 0; i < 6; ++i) {
        x[i] = letters[v % 62];
        v /= 62;
    }
}

bool open_with(const std::wstring& name, DWORD access, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) {
    const HANDLE h = ::CreateFileW(name.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

}  // namespace

int replace_make_temp(char* path_template) {
    const std::size_t n = std::strlen(path_template);
    if (n < 6 || std::strcmp(path_template + n - 6, "XXXXXX") != 0) return -EINVAL;
    char* x = path_template + n - 6;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        fill_name(x, attempt);
        const HANDLE h = ::CreateFileW(wide_from_utf8(path_template).c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            return -errno_from_win32(code);
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(h);
            ::DeleteFileW(wide_from_utf8(path_template).c_str());
            return -EMFILE;
        }
        return fd;
    }
    return -EEXIST;
}

int replace_copy_owner_and_mode(int fd, const FileInfo&) {
    // The new file takes its permissions from the folder's inherited access
    // list, as the target did when it was made; the one permission bit
    // Windows keeps on the file (read-only) cannot be set on a target that
    // was opened for writing. What is left: the file shows as the target
    // does, not hidden.
    FILE_BASIC_INFO basic{};
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) return 0;
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
    return 0;
}

bool replace_allowed(const char* target, const char* folder, const FileInfo&) {
    // The rename needs a new entry in the folder and the right to remove
    // the target, which no process may hold open without sharing deletion.
    return open_with(wide_from_utf8(folder), FILE_ADD_FILE) && open_with(wide_from_utf8(target), DELETE);
}

namespace {

// The rename with POSIX semantics (Windows 10 1607 and later, on NTFS): the
// target's name goes to the new file even while the target is open (with
// deletion shared, as this program opens every file), and whoever holds it
// open goes on reading what it held, as on POSIX. 0 or the error number.
int replace_open_target(const std::wstring& temp, const std::wstring& target) {
    wchar_t full[wide_path_room];
    const DWORD n = ::GetFullPathNameW(target.c_str(), wide_path_room, full, nullptr);
    if (n == 0 || n >= wide_path_room) return last_errno();
    const HANDLE h = ::CreateFileW(temp.c_str(), DELETE | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return last_errno();
    const std::size_t size = sizeof(FILE_RENAME_INFO) + n * sizeof(wchar_t);
    alignas(FILE_RENAME_INFO) unsigned char buf[sizeof(FILE_RENAME_INFO) + sizeof full];
    std::memset(buf, 0, sizeof buf);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf);
    const DWORD replace_if_exists = 0x1, posix_semantics = 0x2;  // FILE_RENAME_FLAG_*
    const DWORD flags = replace_if_exists | posix_semantics;
    std::memcpy(buf, &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = n * sizeof(wchar_t);
    std::memcpy(info->FileName, full, n * sizeof(wchar_t));
    const auto rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);  // FileRenameInfoEx
    const bool ok = ::SetFileInformationByHandle(h, rename_info_ex, info, static_cast<DWORD>(size));
    const int error = ok ? 0 : last_errno();
    ::CloseHandle(h);
    return error;
}

}  // namespace

int replace_commit(const char* temp, const char* target) {
    const std::wstring from = wide_from_utf8(temp), to = wide_from_utf8(target);
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    // MoveFileExW replaces no file that is open anywhere (this run's own
    // input or side file included); the rename with POSIX semantics does.
    const DWORD code = ::GetLastError();
    const int error = errno_from_win32(code);
    if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) return error;
    return replace_open_target(from, to) == 0 ? 0 : error;
}

void replace_discard(const char* temp) {
    // Without allocating: it may run as the process ends on a break.
    if (::MultiByteToWideChar(CP_UTF8, 0, temp, -1, discard_name, wide_path_room) > 0) ::DeleteFileW(discard_name);
}

const char* replace_fallback_folder() {
    static const std::string folder = [] {
        wchar_t buf[MAX_PATH + 1];
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
        std::string f = n > 0 && n <= MAX_PATH ? utf8_from_wide(std::wstring_view(buf, n)) : std::string();
        for (char& c : f)
            if (c == '\\') c = '/';
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        return f.empty() ? std::string(".") : f;
    }();
    return folder.c_str();
}
