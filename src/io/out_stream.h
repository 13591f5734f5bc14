// Buffered byte streams for standard output, standard error and the -^ file.
//
// Writes are kept in one large buffer per stream. To keep everything in the
// order it was written when several streams share a terminal, writing to one
// stream first flushes any other stream that holds pending bytes, unless
// both write into regular files and not the same one. Callers flush
// everything before they wait for input, a key or the terminal.
//
// A write to standard output or a file that fails ends the process: output
// that cannot be written must not end in a run reported as done. The error
// stream gets "vorel: NAME: REASON" (NAME is "standard output" or the file's
// name) and the exit status is 1; a closed pipe (EPIPE) ends it quietly with
// status 1, as the reader went away on purpose. A failing error stream is
// ignored: there is nowhere left to report anything. So is any failing
// stream during the clean-up after a signal (io/process_end.h).
//
// A break is looked for before every write to the system, also between the
// short writes that a slow reader takes (io/break_flag.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/file_id.h"


struct OutStream {
    int fd = -1;
    bool owns_fd = false;
    char* buf = nullptr;
    std::size_t len = 0;
    std::size_t cap = 0;
    std::string name{};  // for the message when a write fails; empty: standard output
    mutable signed char terminal = -1;  // out_is_terminal's answer; -1: not asked yet
    // Whether fd writes into a regular file, and which (-1: not asked yet).
    mutable signed char regular_file = -1;
    mutable signed char null_device = -1;  // the null device: its bytes meet nothing
    // A pipe (FIFO): file blocks may be spliced into it; 2 once it was
    // asked to hold more (see out_write_file_block).
    mutable signed char pipe = -1;
    mutable FileId written_file{};
    // Where the next write lands in that file, as far as this stream knows
    // (-1: unknown). Only used to cut writes at large boundaries, so a
    // writer beside us that moves it costs speed, never bytes.
    mutable int64_t file_pos = -1;
    mutable int64_t aligned_from = 0;  // writes are cut at boundaries from here on
};

OutStream& standard_output();
OutStream& standard_error();

// Opens a file for writing: emptied, or appended to when `append` is set.
bool open_out_file(OutStream& out, const char* path, bool append);
// Flushes and, for a file, closes; a failed flush or close ends the process
// as a failed write does.
void close_out_stream(OutStream& out);

void out_write(OutStream& out, const char* data, std::size_t n);
inline void out_write(OutStream& out, std::string_view s) { out_write(out, s.data(), s.size()); }
// For many lines at once, as a fast path hands them over: a large block is
// written where it lies instead of being copied through the buffer (it
// would fill the buffer's fresh pages only to leave again at once).
void out_write_block(OutStream& out, const char* data, std::size_t n);
// Whether out_write_file_block would move a file's bytes inside the system
// rather than write them: the stream is a pipe, and that worked so far.
bool out_takes_file_blocks(const OutStream& out);
// out_write_block for bytes that are also the bytes [offset, offset + n) of
// the regular file open as `from`, as they were read: into a pipe the
// system moves them from the file (splice), sparing the copy through the
// process, and the pipe is asked once to hold 1 MB instead of the usual
// 64 KB; `data` stays the source wherever that does not work.
void out_write_file_block(OutStream& out, const char* data, std::size_t n, int from, int64_t offset);
void out_char(OutStream& out, char c);
// A file name as the program shows it: its "/"s as the system's separator
// (platform/path_separators.h).
void out_name(OutStream& out, std::string_view name);
// Writes `n` in decimal.
void out_number(OutStream& out, long n);
void out_flush(OutStream& out);
// Flushes every stream that holds pending bytes.
void flush_all_streams();
// True when the stream is a terminal.
bool out_is_terminal(const OutStream& out);
// The regular file the stream writes into; none for anything else. Found
// once per stream: a descriptor keeps its file.
std::optional<FileId> out_file_id(const OutStream& out);
