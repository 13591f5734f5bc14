/*
 * Keeps a process-wide list of file identities, created on first use; a lookup is a linear search,
 * and an identity added twice is kept twice.
 */
#include "inputs/process_reads.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<FileId>& read_files() {
    static std::vector<FileId> files;
    return files;
}
}  // namespace

void add_process_read(const FileId& id) { read_files().push_back(id); }

bool process_reads(const FileId& id) {
    const std::vector<FileId>& files = read_files();
    return std::find(files.begin(), files.end(), id) != files.end();
}
