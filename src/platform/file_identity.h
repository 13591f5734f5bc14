// The identity of a file on its system: two descriptors or names that give
// the same one are the same file. On POSIX the device and inode; on Windows
// the volume serial number and the file index.
#pragma once
#include <cstdint>

struct FileId {
    uint64_t dev = 0;
    uint64_t ino = 0;
    bool operator==(const FileId&) const = default;
};
