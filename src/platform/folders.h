// Folder listings as the system gives them: every entry's name, in the
// system's order, "." and ".." left out and hidden entries kept. Sorting,
// the case rules, break checks and the messages belong to the callers
// (inputs/).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

struct FolderEntry {
    // Valid until the next folder_next or folder_close.
    std::string_view name;
    // The listing itself says so (a link, or a file system that does not
    // say, gives false for both).
    bool is_folder = false;
    bool is_regular = false;
    // The entry's inode as the listing gives it; 0 when it gives none (then
    // only a look at the entry tells its identity).
    uint64_t index = 0;
};

// An open listing: the system's own state, and room for a name it gives.
struct FolderReader {
    void* system = nullptr;
    std::string name{};
};

// Opens the listing of `path`; `folder`, when given, receives what the
// folder itself is. 0, or why it cannot be listed (EINTR: interrupted;
// ENOMEM: no memory for the listing).
int folder_open(FolderReader& reader, const char* path, FileInfo* folder = nullptr);
// The next entry: 1 with `entry` filled, 0 at the end, or minus the error
// number of a listing that failed part way.
int folder_next(FolderReader& reader, FolderEntry& entry);
void folder_close(FolderReader& reader);
