// Failures of the file system that end the process: a read that fails for
// another reason than having to wait, and running out of descriptors (which
// says nothing about the file being opened, so it must not pass for a file
// that is missing). Nothing here allocates: memory may be what ran out.
#pragma once

// Writes "vorel: NAME: REASON" (REASON for the error number) to the error
// stream and ends the process with status 1, pending output flushed first.
[[noreturn]] void fail_file_error(const char* name, int error);

// After a failed open or listing of `name`: ends the process as above when
// errno says that no descriptor was left (EMFILE, ENFILE).
void fail_if_out_of_descriptors(const char* name);

// A write past the file size limit (ulimit -f) fails with EFBIG and is
// reported as every failed write is, instead of the signal SIGXFSZ ending
// the process without a word. Called once at the start of the process.
void file_size_limit_as_write_error();
