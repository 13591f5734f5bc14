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

FolderListResult list_folder(const char* path, FileInfo* folder, EachEntry each, void* context) {
    FolderListResult result;
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        result.open_error = errno;
        return result;
    }
    if (folder) {
        if (const int error = file_info(fd, *folder); error != 0) {
            ::close(fd);
            result.open_error = error;
            return result;
        }
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        result.open_error = errno;
        ::close(fd);
        return result;
    }
    for (;;) {
        errno = 0;
        const dirent* e = read_entry(d);
        if (!e) {
            result.read_error = errno;
            break;
        }
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        each(context, FolderEntry{name, e->d_type == DT_DIR, e->d_type == DT_REG, static_cast<uint64_t>(e->d_ino)});
    }
    ::closedir(d);
    return result;
}
