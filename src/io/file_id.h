// The identity of a file on its device: two descriptors or names that give
// the same one are the same file.
#pragma once
#include <cstdint>

struct FileId {
    uint64_t dev = 0;
    uint64_t ino = 0;
    bool operator==(const FileId&) const = default;
};
struct stat;
FileId file_id(const struct stat& st);

// A file that a run writes as it goes, with its size before the run wrote
// anything: what the run itself reads of it ends there.
struct GrowingFile {
    FileId id;
    int64_t size_before = 0;
};
