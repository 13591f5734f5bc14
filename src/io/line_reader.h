// The line reader: text-mode lines from a byte stream. Carriage returns are
// dropped, a zero byte reads as a blank and Ctrl-Z ends the input. A line
// keeps its newline and is at most max_line_width() characters long; a
// longer physical line arrives in pieces.
//
// A line is handed out as a view into the input's buffer that stays valid
// until the next read on the same input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/file_id.h"

struct TextInput {
    int fd = -1;
    bool owns_fd = false;
    // For the message when a read fails (see read_line); set by whoever
    // opened the input, empty for standard input.
    std::string name{};
    char* buf = nullptr;  // stream buffer, owned by the input
    std::size_t pos = 0;  // first unread byte
    std::size_t end = 0;  // end of valid bytes
    bool at_eof = false;  // no more bytes will come (end of file, error or Ctrl-Z)
    // Bytes that may still be read from fd; the input list lowers it for a
    // file that the run is also writing, so the input ends where it stood.
    std::size_t read_budget = static_cast<std::size_t>(-1);
    // A regular file: a read never waits for someone, so pending output is
    // not flushed before it (see set_read_wait_hook).
    bool never_waits = false;
    // A regular file's size when it was opened (0: unknown). A read that
    // comes back short just as the bytes read reach it has met the end of
    // the file, so no further read is made to hear that.
    std::size_t known_size = 0;
    // Bytes a regular file held from where reading began, when known (0:
    // unknown): how much text a run is about to search.
    std::size_t expected_bytes = 0;
    // Which regular file it is, when whoever opened it looked (a walk of
    // thousands of files asks the system once per file, not twice).
    std::optional<FileId> regular_file{};
    std::size_t bytes_read = 0;
    // Reads made so far: the first ones ask for little, so that a run that
    // stops early (-N) touches only the start of a fresh buffer.
    unsigned reads_made = 0;
    // How many of the last bytes in the buffer are the file's own bytes, as
    // text mode left them untouched (see file_offset_of), and where in the
    // file reading began (-1: not asked yet, -2: not known).
    std::size_t verbatim = 0;
    int64_t start_offset = -1;
};

// Attaches an open descriptor; owns_fd makes close_text_input close it. An
// input that is still open gives up its descriptor (and what it had read)
// but keeps its stream buffer, so that a file opened again and again is not
// given a fresh buffer each time.
void attach_text_input(TextInput& in, int fd, bool owns_fd);
// The process-wide standard input; close_text_input leaves it open.
TextInput& standard_input();
// True when the input is read from a terminal.
bool in_is_terminal(const TextInput& in);
// Opens a file for reading (named `path` in messages); false when it cannot
// be opened.
bool open_text_file(TextInput& in, const char* path);
// Gives the input the whole of a regular file that was read ahead of its
// turn (io/read_ahead.h): `bytes` from its start to its end, as the reads
// gave them. The input then stands as an opened file that has been read to
// its end; its lines come from its own buffer (the bytes are copied), and no
// descriptor is left to it.
void attach_whole_file(TextInput& in, const std::string& name, const char* bytes, std::size_t size,
                       const FileId& id);
void close_text_input(TextInput& in);

// The next line, or false at the end of the input. A read that has to wait
// (EAGAIN: a descriptor set not to block) waits for the bytes; a read that
// fails ends the process with "vorel: NAME: REASON" and status 1, as a
// failed write does: an input that is cut short must not pass for a whole
// one.
bool read_line(TextInput& in, std::string_view& line);

// For the fast paths of the line loop: the complete lines the buffer holds
// from the next line on, up to the last newline. More is read exactly when
// read_line would read more (the next line is not complete and shorter than
// the width). Empty when read_line must take the next line itself: the end
// of the input, a final line without newline, or a piece of a line as wide
// as the width. Further lines may also reach the width: see
// count_short_lines. The bytes may be changed before they are consumed.
std::span<char> buffered_lines(TextInput& in);
// The first n bytes of what buffered_lines returned count as read.
void consume_buffered(TextInput& in, std::size_t n);
// Where in its regular file the n buffered bytes at `data` lie, when they
// are the file's bytes exactly as read, none of them one that text mode
// acts on (a copy may then take them from the file inside the system);
// -1 otherwise. Asks the system once per input where reading began.
int64_t file_offset_of(TextInput& in, const char* data, std::size_t n);

// Process-wide width of a line and the over-capacity flag.
int16_t max_line_width();
void set_max_line_width(int16_t width);
bool over_capacity();

// Called before the reader waits on a descriptor (to flush pending output);
// not for an input that never waits.
using ReadWaitHook = void (*)();
void set_read_wait_hook(ReadWaitHook hook);

// True when the text holds only spaces, tabs and newlines, or nothing.
bool is_blank_line(std::string_view text);
