#include "io/out_stream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "io/break_flag.h"
#include "io/error_message.h"
#include "io/process_end.h"
#include "io/file_open.h"
#include "platform/files.h"
#include "platform/line_end.h"
#include "platform/path_separators.h"
#include "platform/error_text.h"

namespace {
constexpr std::size_t out_buffer_size = 64 * 1024;
// From this size on a block of lines is written without passing the buffer.
constexpr std::size_t block_write_size = 8 * 1024;
// Writes into a regular file end on a multiple of this in the file where
// they can: the system then keeps the written pages in large pieces, and a
// write that ends inside one (each line-sized cut would) costs it about a
// fifth more time. It equals the buffer, which takes what is cut off.
constexpr std::size_t file_write_unit = out_buffer_size;
// ... once a stream has written this much: a small output is written as it
// comes, without filling the buffer's fresh pages (each costs a fault).
constexpr int64_t aligned_after = 1024 * 1024;

// The streams that hold unflushed bytes, oldest first. A write to a stream
// first flushes every held stream it is not independent of, so bytes that
// can meet (on a terminal, in a pipe, in one file) leave in write order. Two
// different regular files are independent: no reader sees their bytes meet,
// so a header on one does not push the lines of the other out one by one.
constexpr int max_held = 4;
OutStream* held[max_held];
int held_count = 0;

void forget(OutStream& out) {
    for (int i = 0; i < held_count; ++i)
        if (held[i] == &out) {
            for (int k = i + 1; k < held_count; ++k) held[k - 1] = held[k];
            --held_count;
            return;
        }
}

// What the stream writes into, asked once: a regular file (identity kept
// in the stream) or the null device.
void probe_target(const OutStream& s) {
    if (s.regular_file >= 0) return;
    FileInfo info;
    const bool known = s.fd >= 0 && file_info(s.fd, info) == 0;
    s.regular_file = known && info.kind == FileKind::Regular;
    s.null_device = known && info.null_device;
    s.pipe = known && info.pipe;
    if (s.regular_file) {
        s.written_file = info.id;
        // Appending writes land at the end, wherever the offset is.
        const int64_t at = file_appends(s.fd) ? info.size : file_position(s.fd);
        s.file_pos = at >= 0 ? at : -1;
        s.aligned_from = s.file_pos + aligned_after;
    }
}

bool writes_regular_file(const OutStream& s) {
    probe_target(s);
    return s.regular_file == 1;
}

// Puts the stream on the list of those holding bytes, once.
void hold(OutStream& out) {
    for (int i = 0; i < held_count; ++i)
        if (held[i] == &out) return;
    if (held_count == max_held) out_flush(*held[0]);
    held[held_count++] = &out;
}

// Whether bytes of the two streams can never meet: two different regular
// files, or anything and the null device (errors sent away with 2>/dev/null
// must not push the lines out one input at a time).
bool independent(const OutStream& a, const OutStream& b) {
    probe_target(a);
    probe_target(b);
    if (a.null_device == 1 || b.null_device == 1) return true;
    return a.regular_file == 1 && b.regular_file == 1 && a.written_file != b.written_file;
}

// The standard streams live for the whole process with static buffers.
char std_out_buffer[out_buffer_size];
char std_err_buffer[out_buffer_size];
OutStream std_out_stream{1, false, std_out_buffer, 0, out_buffer_size};
OutStream std_err_stream{2, false, std_err_buffer, 0, out_buffer_size};

// Ends the process after a failed write or close of `out` (see the header).
// Nothing is allocated here: memory may be what ran out.
void fail_output(OutStream& out, int error) {
    if (&out == &std_err_stream) return;
    out.len = 0;  // what it held is lost; nothing may try to write it again
    forget(out);
    // The clean-up after a signal: the reader or the terminal may be gone
    // with it, and the end stays the signal's (io/process_end.h).
    if (ending_quietly()) return;
    if (error == EPIPE) fail_with_message(nullptr, 0);
    char msg[512];
    const char* name = out.name.empty() ? "standard output" : out.name.c_str();
    fail_with_message(msg, format_error_message(msg, sizeof msg, name, system_error_text(error)));
}

// Writes `first` and then `second` (either may be empty) in as few calls
// as the system allows, going on after short writes and signals. A break
// ends the process between two calls: a slow reader takes a large write
// in many short ones.
void write_two(OutStream& out, const char* first, std::size_t first_len, const char* second,
               std::size_t second_len) {
    while (first_len + second_len > 0) {
        if (break_repeated()) return;  // the break's own flush, given up
        check_break(false);
        const IoResult w = file_write_two(out.fd, first, first_len, second, second_len);
        if (w.status != IoStatus::Ok) {
            if (w.status == IoStatus::Interrupted) continue;  // a break is looked for at the loop's top
            fail_output(out, w.error);
            return;  // the error stream: the bytes are dropped
        }
        std::size_t done = w.bytes;
        if (out.file_pos >= 0) out.file_pos += static_cast<int64_t>(done);
        const std::size_t from_first = done < first_len ? done : first_len;
        first += from_first;
        first_len -= from_first;
        done -= from_first;
        second += done;
        second_len -= done;
    }
}

void write_all(OutStream& out, const char* p, std::size_t n) { write_two(out, nullptr, 0, p, n); }

// Writes what the stream holds and then `data`, in one call where the
// system takes both at once. Into a regular file, once the stream has
// written a megabyte, the call ends at the last write unit boundary that
// `data` reaches, and the stream holds the bytes after it; data that
// reaches none is held whole where it fits.
void write_held_and(OutStream& out, const char* data, std::size_t n) {
    const std::size_t held_len = out.len;
    std::size_t keep = 0;
    if (writes_regular_file(out) && out.file_pos >= 0 && out.file_pos >= out.aligned_from) {
        const uint64_t held_end = static_cast<uint64_t>(out.file_pos) + held_len;
        const uint64_t end = held_end + n;
        const uint64_t boundary = end - end % file_write_unit;
        if (boundary <= held_end && held_len + n <= out.cap) {
            std::memcpy(out.buf + held_len, data, n);
            out.len += n;
            hold(out);
            return;
        }
        if (boundary > held_end) keep = static_cast<std::size_t>(end - boundary);
    }
    forget(out);
    out.len = 0;
    write_two(out, out.buf, held_len, data, n - keep);
    if (keep == 0 || out.fd < 0) return;
    std::memcpy(out.buf, data + n - keep, keep);
    out.len = keep;
    hold(out);
}

void ensure_buffer(OutStream& out) {
    if (out.buf) return;
    out.buf = new char[out_buffer_size];
    out.cap = out_buffer_size;
}
}  // namespace

std::optional<FileId> out_file_id(const OutStream& out) {
    if (!writes_regular_file(out)) return std::nullopt;
    return out.written_file;
}

OutStream& standard_output() { return std_out_stream; }
OutStream& standard_error() { return std_err_stream; }

bool open_out_file(OutStream& out, const char* path, bool append) {
    int fd = open_write_retrying(path, append ? WriteOpen::Append : WriteOpen::Truncate);
    if (fd < 0) return false;
    out = OutStream{};
    out.fd = fd;
    out.owns_fd = true;
    out.name = path;
    return true;
}

void close_out_stream(OutStream& out) {
    out_flush(out);
    if (!out.owns_fd) return;  // the standard streams stay open
    if (out.fd >= 0) {
        const int error = file_close(out.fd);
        if (error != 0 && error != EINTR) {
            out.fd = -1;
            fail_output(out, error);
        }
    }
    delete[] out.buf;
    std::string().swap(out.name);  // moving an empty name in would keep the block
    out = OutStream{};
}

void out_flush(OutStream& out) {
    forget(out);
    if (out.len > 0) {
        std::size_t n = out.len;
        out.len = 0;
        write_all(out, out.buf, n);
    }
}

void flush_all_streams() {
    while (held_count > 0) out_flush(*held[0]);
}

namespace {
// Before a piece of `out` is written: what other streams hold that its
// bytes can meet goes out first.
void flush_others(OutStream& out) {
    for (int i = 0; i < held_count;) {
        if (held[i] != &out && !independent(*held[i], out)) out_flush(*held[i]);  // leaves the list
        else ++i;
    }
}

void write_piece(OutStream& out, const char* data, std::size_t n, std::size_t direct_from) {
    // Before anything of this piece is taken: the break's flush then writes
    // whole what the streams hold.
    check_break();
    if (n == 0) return;
    flush_others(out);
    ensure_buffer(out);
    // A piece that does not fit, or a block large enough to be worth a call
    // of its own, goes out where it lies in the same call as what the
    // buffer holds: one write, and no pass copying it. Smaller pieces are
    // gathered, as every write costs the system a fixed price.
    if (out.len + n > out.cap || n >= direct_from) {
        write_held_and(out, data, n);
        return;
    }
    std::memcpy(out.buf + out.len, data, n);
    out.len += n;
    hold(out);
}
}  // namespace

namespace {
// Every stream here carries text, whose lines end in "\n" inside the
// program (counts, widths and folding see one byte). Where the system's line
// end is longer (Windows: CR LF), each "\n" goes out as it, here where the
// bytes are written; the system's own text mode never sees them.
void write_text(OutStream& out, const char* data, std::size_t n, std::size_t direct_from) {
    if (platform_line_end.size() == 1) {
        write_piece(out, data, n, direct_from);
        return;
    }
    while (n > 0) {
        const char* nl = static_cast<const char*>(std::memchr(data, '\n', n));
        if (!nl) {
            write_piece(out, data, n, direct_from);
            return;
        }
        const std::size_t k = static_cast<std::size_t>(nl - data);
        write_piece(out, data, k, direct_from);
        write_piece(out, platform_line_end.data(), platform_line_end.size(), static_cast<std::size_t>(-1));
        data += k + 1;
        n -= k + 1;
    }
}
}  // namespace

void out_write(OutStream& out, const char* data, std::size_t n) {
    write_text(out, data, n, static_cast<std::size_t>(-1));
}

void out_write_block(OutStream& out, const char* data, std::size_t n) {
    write_text(out, data, n, block_write_size);
}

namespace {
// A pipe holds 64 KB unless asked for more, so a large copy hands the
// reader 64 KB at a time, and where the writer and the reader run on two
// processors each hand-over costs a wake-up across them (on the
// benchmark's machine the wake-ups, not the copying, made most of the
// time of such a pipeline). A stream that moves file blocks into a pipe
// has it hold this much, once: never less than it held, and as it was
// where the system refuses (a user over the limit of pipe memory).
constexpr int64_t grown_pipe_bytes = 1024 * 1024;

void grow_pipe(OutStream& out) {
    out.pipe = 2;
    const int64_t now = pipe_capacity(out.fd);
    if (now >= 0 && now < grown_pipe_bytes) (void)set_pipe_capacity(out.fd, grown_pipe_bytes);
}
}  // namespace

bool out_takes_file_blocks(const OutStream& out) {
    probe_target(out);
    return out.pipe >= 1;
}

void out_write_file_block(OutStream& out, const char* data, std::size_t n, int from, int64_t offset) {
    if (!out_takes_file_blocks(out) || n < block_write_size) {
        write_piece(out, data, n, block_write_size);
        return;
    }
    check_break();
    flush_others(out);
    out_flush(out);
    if (out.pipe == 1) grow_pipe(out);
    int64_t at = offset;
    while (n > 0) {
        // As write_two: a break between two calls, none inside the bytes of one.
        if (break_repeated()) return;
        check_break(false);
        const IoResult w = file_splice_to_pipe(from, at, out.fd, n);
        if (w.status == IoStatus::Interrupted) continue;
        if (w.status == IoStatus::Error && w.error == EPIPE) {
            fail_output(out, w.error);  // the reader went away, as a write would tell
            return;
        }
        if (w.status != IoStatus::Ok) {
            // The system cannot move bytes between these two (EINVAL), the
            // file did not give its bytes again (EIO), or it is shorter than
            // when it was read (End): the rest goes out from the bytes
            // read, and after a failure so does every later block. A
            // failure of the pipe itself then comes from the write, with
            // the write's message.
            if (w.status != IoStatus::End) out.pipe = 0;
            write_all(out, data, n);
            return;
        }
        at += static_cast<int64_t>(w.bytes);
        data += w.bytes;
        n -= w.bytes;
    }
}

void out_char(OutStream& out, char c) { out_write(out, &c, 1); }

void out_name(OutStream& out, std::string_view name) {
    if (platform_path_separator == '/') {
        out_write(out, name);
        return;
    }
    for (std::size_t from = 0; from < name.size();) {
        const std::size_t cut = std::min(name.find('/', from), name.size());
        out_write(out, name.data() + from, cut - from);
        if (cut < name.size()) out_char(out, platform_path_separator);
        from = cut + 1;
    }
}

bool out_is_terminal(const OutStream& out) {
    // A descriptor stays what it is while it is open: asked once (headers
    // ask for every input).
    if (out.terminal < 0) out.terminal = out.fd >= 0 && file_is_terminal(out.fd);
    return out.terminal == 1;
}

void out_number(OutStream& out, long n) {
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, n);
    out_write(out, digits, static_cast<std::size_t>(res.ptr - digits));
}
