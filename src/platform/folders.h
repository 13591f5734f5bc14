// Folder listings as the system gives them: every entry's name, in the
// system's order, "." and ".." left out and hidden entries kept. Sorting,
// the case rules and the messages belong to the callers (inputs/).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files.h"

struct FolderEntry {
    std::string_view name;
    // The listing itself says so (a link, or a file system that does not
    // say, gives false for both).
    bool is_folder = false;
    bool is_regular = false;
    // The entry's inode as the listing gives it; 0 when it gives none (then
    // only a look at the entry tells its identity).
    uint64_t index = 0;
};

using EachEntry = void (*)(void* context, const FolderEntry& entry);

// open_error: the folder could not be opened or looked at (EINTR:
// interrupted; ENOMEM: no memory for the listing). read_error: the listing
// failed part way, after some entries were given. Both 0: every entry was
// given.
struct FolderListResult {
    int open_error = 0;
    int read_error = 0;
};

// Calls `each` for every entry of `path`; `folder`, when given, receives
// what the folder itself is.
FolderListResult list_folder(const char* path, FileInfo* folder, EachEntry each, void* context);
