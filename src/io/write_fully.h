// A write that goes on until everything is out. Nothing here allocates and
// nothing looks at the break flag, so the end of the process (io/process_end)
// may use it for its last message.
#pragma once
#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

// Writes all n bytes, again after an interruption; false when a write fails
// or writes nothing.
inline bool write_fully(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
