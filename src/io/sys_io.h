// The same rules as io/file_open.h for the code that is POSIX through and
// through and opens with the system's own flags: the terminal's controlling
// tty and the environment store (Windows gets a console and a block writer
// of its own there, not these). An open that a signal interrupted is made
// again unless the signal was a break, an open that finds no descriptor
// left ends the process (see io/file_errors.h), and a write goes on until
// everything is out (io/write_fully.h). Everything else opens through
// io/file_open.h.
#pragma once
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include "io/break_flag.h"
#include "io/file_errors.h"
#include "io/write_fully.h"

// open(2) and openat(2), made again while a signal interrupts them; -1 with
// errno set on failure. A break ends the process there (see
// io/break_flag.h). No descriptor left is not a failure of this file: it
// ends the process with a message.
inline int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        check_break();
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail_if_out_of_descriptors(path);
    return fd;
}

inline int openat_retrying(int dir, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        check_break();
        fd = ::openat(dir, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail_if_out_of_descriptors(name);
    return fd;
}
