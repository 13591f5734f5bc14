/*
 * Lists a folder through the C library's directory stream. folder_open opens it, folder_next steps
 * through the entries and leaves out "." and "..", and folder_close frees the stream and clears
 * the reader. The function that reads each entry can be swapped, so tests can make a listing fail
 * part way.
 */
#include "platform/folders.h"
#include "platform/folders_posix.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
ReadEntry read_entry = ::readdir;
}  // namespace

void set_read_entry(ReadEntry read) { read_entry = read ? read : ::readdir; }

int folder_open(FolderReader& reader, const char* path, FileInfo* folder) {
    reader.system = nullptr;
    if (!folder) {
        // Nothing to look at first: the library opens the folder itself.
        DIR* d = ::opendir(path);
        if (!d) return errno;
        reader.system = d;
        return 0;
    }
    // With `folder` given, one descriptor serves both file_info and the listing, so both describe
    // the same folder.
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    if (const int error = file_info(fd, *folder); error != 0) {
        ::close(fd);
        return error;
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    reader.system = d;
    return 0;
}

int folder_next(FolderReader& reader, FolderEntry& entry) {
    DIR* d = static_cast<DIR*>(reader.system);
    for (;;) {
        // A null entry means either the end or a failure; clearing errno first makes the end
        // return 0.
        errno = 0;
        const dirent* e = read_entry(d);
        if (!e) return -errno;
        const char* n = e->d_name;
        // "." and "..".
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        entry.name = std::string_view(n);
        entry.is_folder = e->d_type == DT_DIR;
        entry.is_regular = e->d_type == DT_REG;
        entry.index = static_cast<uint64_t>(e->d_ino);
        return 1;
    }
}

void folder_close(FolderReader& reader) {
    if (reader.system) ::closedir(static_cast<DIR*>(reader.system));
    reader.system = nullptr;
}
