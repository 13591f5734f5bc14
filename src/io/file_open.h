// Opens made the same way everywhere: an open that a signal interrupted is
// made again unless the signal was a break (an open can wait for ever: a
// FIFO without its other end), and an open that finds no descriptor left
// ends the process (see io/file_errors.h). The system calls themselves are
// platform/files.h's. Inline, as the open of every file of a walk passes
// here.
#pragma once
#include <cerrno>

#include "io/break_flag.h"
#include "io/file_errors.h"
#include "platform/files.h"

// `open` gives a descriptor or minus the error number; the result is the
// descriptor, or -1 with errno set.
template <class Open>
int open_retrying_with(const char* path, Open open) {
    int fd;
    do {
        check_break();
        fd = open();
    } while (fd == -EINTR);
    if (fd >= 0) return fd;
    errno = -fd;
    fail_if_out_of_descriptors(path);
    return -1;
}

inline int open_read_retrying(const char* path, ReadOpen how) {
    return open_retrying_with(path, [&] { return file_open_read(path, how); });
}

inline int open_write_retrying(const char* path, WriteOpen how) {
    return open_retrying_with(path, [&] { return file_open_write(path, how); });
}

inline int open_folder_retrying(const char* path) {
    return open_retrying_with(path, [&] { return file_open_folder(path); });
}
