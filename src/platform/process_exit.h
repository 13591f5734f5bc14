// Ending the process the ways the system has, and the signals that would
// otherwise end it where a failed call is wanted instead. Single calls:
// io/process_end.h owns the clean-up and decides when.
#pragma once

// Ends the process with `status` at once: no clean-up, no flush. Safe
// inside a signal handler.
[[noreturn]] void exit_at_once(int status);
// Ends the process as the signal `sig` (SIGINT, SIGTERM, ...) ends it when
// nothing catches it, so that the caller sees a process ended by a break
// (POSIX: by the signal itself, without a core file; Windows: the status of
// a process that Ctrl-C ended). Safe inside a signal handler.
[[noreturn]] void exit_by_signal(int sig);
// A reader gone makes a write fail (EPIPE) instead of ending the process.
void ignore_broken_pipes();
// A write past the file size limit fails (EFBIG) instead of ending the
// process (POSIX only: Windows has no such signal).
void ignore_file_size_limit();
