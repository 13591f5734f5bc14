// Folder listings on Windows: FindFirstFileExW over "FOLDER\*". The
// listing gives no file index, so an entry's identity takes a look of its
// own (FolderEntry::index 0).
#include "platform/folders.h"

#include <cerrno>
#include <string>
#include <windows.h>

#include "platform/win32_support.h"

FolderListResult list_folder(const char* path, FileInfo* folder, EachEntry each, void* context) {
    FolderListResult result;
    std::string pattern = *path ? path : ".";
    if (pattern.back() != '/' && pattern.back() != '\\') pattern.push_back('/');
    pattern.push_back('*');
    if (folder) {
        if (const int error = path_info(*path ? path : ".", *folder); error != 0) {
            result.open_error = error;
            return result;
        }
        if (folder->kind != FileKind::Folder) {
            result.open_error = ENOTDIR;
            return result;
        }
    }
    WIN32_FIND_DATAW data;
    const HANDLE find = ::FindFirstFileExW(wide_from_utf8(pattern).c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A folder without any entry (a drive's root has no "." to give).
        if (code == ERROR_FILE_NOT_FOUND) return result;
        // "FILE\*": the name is there but is no folder.
        result.open_error = code == ERROR_DIRECTORY || code == ERROR_INVALID_NAME ? ENOTDIR : errno_from_win32(code);
        return result;
    }
    do {
        const std::string name = utf8_from_wide(data.cFileName);
        if (name == "." || name == ".." || name.empty()) continue;
        const DWORD a = data.dwFileAttributes;
        // A junction or link to a folder is a link, as on POSIX: neither.
        const bool link = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        const bool is_folder = (a & FILE_ATTRIBUTE_DIRECTORY) && !link;
        const bool is_regular = !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) && !link;
        each(context, FolderEntry{name, is_folder, is_regular, 0});
    } while (::FindNextFileW(find, &data));
    const DWORD code = ::GetLastError();
    if (code != ERROR_NO_MORE_FILES) result.read_error = errno_from_win32(code);
    ::FindClose(find);
    return result;
}
