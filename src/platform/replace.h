// A file replaced whole: a temporary file made beside it takes its place in
// one step (commit), or is removed (discard). The names, the order of the
// steps, the syncs and the messages belong to io/replace_file.
#pragma once

#include "platform/files.h"

// Makes a new file only this user may read or write, named by `path_template`
// whose last six characters are "XXXXXX" (replaced in place by the name
// made). The descriptor, or minus the error number.
int replace_make_temp(char* path_template);

// Gives the temporary file the owner and group of `original` where the
// system permits (not being allowed is no error), then its permission bits;
// 0 or the error number of the latter.
int replace_copy_owner_and_mode(int fd, const FileInfo& original);

// Whether this user may put a new file in place of the file at `target`
// (described by `original`): its folder takes new files and lets this user
// remove the file.
bool replace_allowed(const char* target, const char* folder, const FileInfo& original);

// The temporary file takes the target's place; 0 or the error number. The
// temporary file must be closed.
int replace_commit(const char* temp, const char* target);

// Removes the temporary file. Safe inside a signal handler.
void replace_discard(const char* temp);

// Where a temporary file goes when the target's folder takes none (the
// user's setting first); never empty.
const char* replace_fallback_folder();
