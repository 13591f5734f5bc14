// A write that goes on until everything is out. Nothing here allocates and
// nothing looks at the break flag, so the end of the process (io/process_end)
// may use it for its last message.
#pragma once
#include <cstddef>

#include "platform/files.h"

// Writes all n bytes, again after an interruption; false when a write fails
// or writes nothing.
inline bool write_fully(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const IoResult w = file_write(fd, data, n);
        if (w.status == IoStatus::Interrupted) continue;
        if (w.status != IoStatus::Ok) return false;
        data += w.bytes;
        n -= w.bytes;
    }
    return true;
}
