// A file rewritten whole: the new content goes to a temporary file, which
// takes the file's place once complete. Until then the file stays as it
// was, for whoever reads it (the run itself included); a process that ends
// early, on a break or a fatal error, removes the temporary file and leaves
// the file untouched. One file is being replaced at a time.
//
// Two ways to put the new content in place. Renamed over the file (the
// temporary file beside it, synced first, then its folder): the usual one.
// Written back through a descriptor of the file itself, for a file that may
// be written but not replaced (another user's file in a sticky folder, a
// folder that takes no new file): the temporary copy is kept until the
// file was written, cut to length and synced, and is left behind, named in
// the message, when that fails.
#pragma once
#include <string>

#include "io/out_stream.h"
#include "platform/files.h"

// Creates the temporary file in the folder of `target` (a path in which no
// symbolic link is left, so the rename replaces the file itself and a link
// to it stays a link), with the permission bits of `original` and, where
// the system permits, its owner and group; `out` then writes into it, named
// `shown_name` in messages. On failure returns the error number and leaves
// nothing behind; 0 on success.
int open_replacement(OutStream& out, const std::string& target, const FileInfo& original,
                     const std::string& shown_name);

// Whether the file at `target` (as for open_replacement, described by
// `original`) can be replaced by a rename: its folder takes new files, and
// a sticky folder lets this user remove it.
bool can_replace(const std::string& target, const FileInfo& original);

// For a file that cannot be replaced: `file_fd` is the file opened for
// writing and checked (it is kept, and the file is never opened by name
// again: it could be swapped for a link). The temporary copy goes beside
// the file when the folder takes it, else into $TMPDIR (/tmp). On failure
// returns the error number (file_fd closed, nothing left behind) and
// `where` names the folder that refused; 0 on success.
int open_write_back(OutStream& out, int file_fd, const std::string& target, const std::string& shown_name,
                    std::string& where);

// Closes `out` and puts its content in place. A failure ends the process
// with "vorel: NAME: REASON" (a failed sync is a failed write); before the
// file was touched the temporary file is removed and the file stays as it
// was.
void commit_replacement(OutStream& out);

// For the tests: the call that syncs a file or folder to its disk (null:
// the system's, platform/files.h), so that a failing or watched sync can
// stand in. It returns 0, or -1 with errno set.
using SyncCall = int (*)(int fd);
void set_sync_call(SyncCall sync);
