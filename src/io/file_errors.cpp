/*
 * Turns a system error into the standard message and ends the process, formatting into a stack
 * buffer without allocating.
 */
#include "io/file_errors.h"

#include <cerrno>
#include <cstring>

#include "io/error_message.h"
#include "io/process_end.h"
#include "platform/process_exit.h"
#include "platform/error_text.h"

void fail_file_error(const char* name, int error) {
    char msg[1024];
    fail_with_message(msg, format_error_message(msg, sizeof msg, name, system_error_text(error)));
}

void fail_if_out_of_descriptors(const char* name) {
    // errno is read at once, before any other call can change it.
    const int error = errno;
    if (error == EMFILE || error == ENFILE) fail_file_error(name, error);
}

void file_size_limit_as_write_error() { ignore_file_size_limit(); }
