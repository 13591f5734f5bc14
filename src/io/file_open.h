// Opens made the same way everywhere: an open that a signal interrupted is
// made again unless the signal was a break (an open can wait for ever: a
// FIFO without its other end), and an open that finds no descriptor left
// ends the process (see io/file_errors.h). The system calls themselves are
// platform/files.h's.
#pragma once

#include "platform/files.h"

// The descriptor, or -1 with errno set.
int open_read_retrying(const char* path, ReadOpen how);
int open_write_retrying(const char* path, WriteOpen how);
int open_folder_retrying(const char* path);
