// Folder listings on Windows: FindFirstFileExW over "FOLDER\*", which gives
// the first entry with the opening. The listing gives no file index, so an
// entry's identity takes a look of its own (FolderEntry::index 0).
#include "platform/folders.h"

#include <cerrno>
#include <new>
#include <string>
#include <windows.h>

#include "platform/win32_support.h"

namespace {

struct Listing {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool pending = false;  // data holds an entry not given yet
};

}  // namespace

int folder_open(FolderReader& reader, const char* path, FileInfo* folder) {
    reader.system = nullptr;
    const char* where = *path ? path : ".";
    if (folder) {
        if (const int error = path_info(where, *folder); error != 0) return error;
        if (folder->kind != FileKind::Folder) return ENOTDIR;
    }
    std::string pattern = where;
    if (pattern.back() != '/' && pattern.back() != '\\') pattern.push_back('/');
    pattern.push_back('*');
    Listing* listing = new (std::nothrow) Listing;
    if (!listing) return ENOMEM;
    listing->find = ::FindFirstFileExW(wide_from_utf8(pattern).c_str(), FindExInfoBasic, &listing->data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing->find == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        delete listing;
        // "FILE\*": the name is there but is no folder.
        if (code == ERROR_DIRECTORY || code == ERROR_INVALID_NAME) return ENOTDIR;
        // A folder without any entry (a drive's root has no "." to give).
        if (code != ERROR_FILE_NOT_FOUND) return errno_from_win32(code);
    } else {
        listing->pending = true;
    }
    reader.system = listing;
    return 0;
}

int folder_next(FolderReader& reader, FolderEntry& entry) {
    Listing* listing = static_cast<Listing*>(reader.system);
    if (!listing) return 0;
    for (;;) {
        if (!listing->pending) {
            if (listing->find == INVALID_HANDLE_VALUE) return 0;
            if (!::FindNextFileW(listing->find, &listing->data)) {
                const DWORD code = ::GetLastError();
                return code == ERROR_NO_MORE_FILES ? 0 : -errno_from_win32(code);
            }
        }
        listing->pending = false;
        reader.name = utf8_from_wide(listing->data.cFileName);
        if (reader.name.empty() || reader.name == "." || reader.name == "..") continue;
        const DWORD a = listing->data.dwFileAttributes;
        // A junction or link to a folder is a link, as on POSIX: neither.
        const bool link = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entry.name = reader.name;
        entry.is_folder = (a & FILE_ATTRIBUTE_DIRECTORY) && !link;
        entry.is_regular = !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) && !link;
        entry.index = 0;
        return 1;
    }
}

void folder_close(FolderReader& reader) {
    Listing* listing = static_cast<Listing*>(reader.system);
    if (!listing) return;
    if (listing->find != INVALID_HANDLE_VALUE) ::FindClose(listing->find);
    delete listing;
    reader.system = nullptr;
}
