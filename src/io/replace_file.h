// A file rewritten whole: the new content goes to a temporary file beside
// it, which is renamed over it once complete. Until then the file stays as
// it was, for whoever reads it (the run itself included); a process that
// ends early, on a break or a fatal error, removes the temporary file and
// leaves the file untouched. One file is being replaced at a time.
#pragma once
#include <string>

#include "io/out_stream.h"

struct stat;

// Creates the temporary file in the folder of `target` (a path in which no
// symbolic link is left, so the rename replaces the file itself and a link
// to it stays a link), with the permission bits of `original` and, where
// the system permits, its owner and group; `out` then writes into it, named
// `shown_name` in messages. On failure returns the error number and leaves
// nothing behind; 0 on success.
int open_replacement(OutStream& out, const std::string& target, const struct stat& original,
                     const std::string& shown_name);

// Closes `out` and renames the temporary file over the target. A failure
// ends the process with "vorel: NAME: REASON" (the clean-up removes the
// temporary file, the target stays as it was).
void commit_replacement(OutStream& out);
