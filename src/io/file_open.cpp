/*
 * Retries an open while it reports EINTR, looking for a break before each try, so a break can end
 * an open that waits.
 */
#include "io/file_open.h"

#include <cerrno>

#include "io/break_flag.h"
#include "io/file_errors.h"

namespace {

template <class Open>
int open_retrying(const char* path, Open open) {
    int fd;
    do {
        check_break();
        fd = open();
    } while (fd == -EINTR);
    if (fd >= 0) return fd;
    // The call gives minus the error number; it is put back into errno.
    errno = -fd;
    fail_if_out_of_descriptors(path);
    // Running out of descriptors has already ended the process; any other failure is left to the
    // caller.
    return -1;
}

}  // namespace

int open_read_retrying(const char* path, ReadOpen how) {
    return open_retrying(path, [&] { return file_open_read(path, how); });
}

int open_write_retrying(const char* path, WriteOpen how) {
    return open_retrying(path, [&] { return file_open_write(path, how); });
}

int open_folder_retrying(const char* path) {
    return open_retrying(path, [&] { return file_open_folder(path); });
}
