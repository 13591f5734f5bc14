#include "io/file_errors.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include "io/process_end.h"

namespace {
void append(char* msg, std::size_t cap, std::size_t& len, const char* text) {
    while (*text && len < cap) msg[len++] = *text++;
}
}  // namespace

void fail_file_error(const char* name, int error) {
    char msg[1024];
    std::size_t len = 0;
    append(msg, sizeof msg - 1, len, "vorel: ");
    append(msg, sizeof msg - 1, len, name);
    append(msg, sizeof msg - 1, len, ": ");
    append(msg, sizeof msg - 1, len, std::strerror(error));
    msg[len++] = '\n';
    fail_with_message(msg, len);
}

void fail_if_out_of_descriptors(const char* name) {
    const int error = errno;
    if (error == EMFILE || error == ENFILE) fail_file_error(name, error);
}

void file_size_limit_as_write_error() { std::signal(SIGXFSZ, SIG_IGN); }
