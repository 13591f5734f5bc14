#include "platform/replace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int replace_make_temp(char* path_template) {
    const int fd = ::mkostemp(path_template, O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
}

int replace_copy_owner_and_mode(int fd, const FileInfo& original) {
    // Owner first: a change of owner clears the set-id bits, which the mode
    // then puts back. Not being allowed to give the file away is no error;
    // keeping at least the group is tried then.
    const uid_t owner = static_cast<uid_t>(original.owner);
    const gid_t group = static_cast<gid_t>(original.group);
    if (::fchown(fd, owner, group) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), group);
    return ::fchmod(fd, static_cast<mode_t>(original.mode & 07777)) == 0 ? 0 : errno;
}

bool replace_allowed(const char*, const char* folder, const FileInfo& original) {
    struct stat st;
    if (::stat(folder, &st) != 0 || ::faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) != 0) return false;
    // A sticky folder lets only the owner of the file or of the folder (or
    // the superuser) remove or replace it.
    const uid_t me = ::geteuid();
    return !(st.st_mode & S_ISVTX) || me == 0 || me == original.owner || me == st.st_uid;
}

int replace_commit(const char* temp, const char* target) { return ::rename(temp, target) == 0 ? 0 : errno; }

void replace_discard(const char* temp) { ::unlink(temp); }

const char* replace_fallback_folder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}
