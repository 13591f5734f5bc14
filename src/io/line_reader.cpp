#include "io/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "io/break_flag.h"
#include "io/counted_alloc.h"
#include "io/cpu_features.h"
#include "io/file_errors.h"
#include "io/read_ahead.h"
#include "io/file_open.h"
#include "platform/byte_search.h"
#include "platform/files.h"

namespace {
// Each stream buffer holds at least one whole line of the widest width
// (ten times 2978) beside what a read adds.
constexpr std::size_t stream_buffer_size = 128 * 1024;
// The first reads ask for 16 KB, every second one twice as much as before,
// until they ask for the whole buffer.
constexpr std::size_t first_read_size = 16 * 1024;
constexpr unsigned ramp_steps = 3;
static_assert(first_read_size << ramp_steps == stream_buffer_size);
// Reads go to the same page-aligned place each time, in whole pages of the
// file: the partial line left over is moved in front of that place, into
// room kept for it, not to the start of the buffer. A read that lands on a
// page boundary costs the system markedly less than one that does not.
// The room takes a partial line of any width (a line reaching the width is
// taken whole before the next read).
constexpr std::size_t carry_room = 32 * 1024;
static_assert(carry_room >= 32767);
// A file read ahead of its turn fits where the reads land.
static_assert(read_ahead_file_bytes <= stream_buffer_size);
constexpr std::size_t buffer_alignment = 4096;

constexpr std::size_t buffer_bytes = carry_room + stream_buffer_size;

char* allocate_stream_buffer() {
    return static_cast<char*>(::operator new[](buffer_bytes, std::align_val_t{buffer_alignment}));
}

// Files are mostly read one at a time (a walk opens thousands in turn): the
// first one open takes this buffer, whose pages stay mapped from one file
// to the next. A fresh block for each file cost the system a mapping, its
// page faults and an unmapping per file (docs/bench.md, "One buffer for a
// walk").
alignas(buffer_alignment) char shared_file_buffer[buffer_bytes];
bool shared_file_buffer_taken = false;

char* new_file_buffer() {
    if (shared_file_buffer_taken) return allocate_stream_buffer();
    shared_file_buffer_taken = true;
    return shared_file_buffer;
}

void free_file_buffer(char* buf) {
    if (buf == shared_file_buffer) shared_file_buffer_taken = false;
    else ::operator delete[](buf, std::align_val_t{buffer_alignment});
}

int16_t width = 21844;
bool capacity_reached = false;
ReadWaitHook wait_hook = nullptr;

// Standard input outlives every run (what one run has read ahead belongs to
// the next), so its stream buffer is process-wide: allocated on its first
// read and kept until the process ends. A run that reads only named files
// never sets it up (a mapping and the look at standard input saved).
TextInput stdin_state;
TextInput* const stdin_input = &stdin_state;

// Named files get their buffer when opened: only standard input comes here
// without one.
void ensure_buffer(TextInput& in) {
    if (in.buf || &in != stdin_input) return;
    stdin_state.fd = 0;
    stdin_state.buf = allocate_stream_buffer();
    // A regular file on standard input never makes a read wait, so the
    // output need not be flushed before each read (only named files were
    // known to be so).
    FileInfo info;
    stdin_state.never_waits = file_info(0, info) == 0 && info.kind == FileKind::Regular;
    if (stdin_state.never_waits) {
        const int64_t at = file_position(0);
        if (at >= 0 && at < info.size) stdin_state.expected_bytes = static_cast<std::size_t>(info.size - at);
    }
}

// The first byte of [p, p + n) that text mode acts on (Ctrl-Z, CR or NUL),
// or p + n. One pass instead of a search for each: freshly read text
// rarely holds any of them.
const char* first_text_mode_byte_scalar(const char* p, std::size_t n, std::size_t i) {
    for (; i < n; ++i)
        if (p[i] == 26 || p[i] == '\r' || p[i] == 0) return p + i;
    return p + n;
}

#if defined(__x86_64__)
// The places of the 32 bytes at p that text mode acts on, in two steps: a
// byte shuffle looks up, by the low half of each byte, the one byte below
// 128 with that low half that text mode acts on (NUL, CR or Ctrl-Z; 0xff,
// which no byte below 128 is, for the other halves), and a byte is one of
// them when it equals what it looked up. A byte from 128 on looks up 0
// (the shuffle's rule) and so equals nothing. Both steps take the bytes
// from memory, and a copy spends most of its own time in this scan.
__attribute__((target("avx2"))) inline __m256i special_avx2(const char* p) {
    const __m256i wanted = _mm256_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 26, -1, -1, '\r', -1, -1,
                                            0, -1, -1, -1, -1, -1, -1, -1, -1, -1, 26, -1, -1, '\r', -1, -1);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(wanted, v), v);
}

__attribute__((target("avx2"))) const char* first_text_mode_byte_avx2(const char* p, std::size_t n) {
    const auto special = [p](std::size_t at) __attribute__((target("avx2"))) { return special_avx2(p + at); };
    std::size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(special(i), special(i + 32)),
                                            _mm256_or_si256(special(i + 64), special(i + 96)));
        if (!_mm256_testz_si256(any, any)) break;
    }
    for (; i + 32 <= n; i += 32)
        if (const unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(special(i))); m != 0)
            return p + i + __builtin_ctz(m);
    return first_text_mode_byte_scalar(p, n, i);
}

const char* first_text_mode_byte_sse2(const char* p, std::size_t n) {
    const __m128i ctrl_z = _mm_set1_epi8(26), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    const auto special = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, ctrl_z), _mm_cmpeq_epi8(v, cr)),
                            _mm_cmpeq_epi8(v, zero));
    };
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m128i any = _mm_or_si128(_mm_or_si128(special(i), special(i + 16)),
                                         _mm_or_si128(special(i + 32), special(i + 48)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; i + 16 <= n; i += 16)
        if (const int m = _mm_movemask_epi8(special(i)); m != 0) return p + i + __builtin_ctz(m);
    return first_text_mode_byte_scalar(p, n, i);
}
#endif

const char* first_text_mode_byte(const char* p, std::size_t n) {
#if defined(__x86_64__)
    return vector_width() != VectorWidth::Sse2 ? first_text_mode_byte_avx2(p, n) : first_text_mode_byte_sse2(p, n);
#else
    return first_text_mode_byte_scalar(p, n, 0);
#endif
}

// Text mode on freshly read bytes [from, to) of buf: drops CR, turns NUL
// into a blank and stops at Ctrl-Z. Returns the new end; sets ctrl_z, and
// changed when it acted on any byte.
std::size_t text_mode(char* buf, std::size_t from, std::size_t to, bool& ctrl_z, bool& changed) {
    char* p = buf + from;
    const std::size_t n = to - from;
    const char* first = first_text_mode_byte(p, n);
    changed = first != p + n;
    if (!changed) return to;
    std::size_t w = static_cast<std::size_t>(first - p);
    for (std::size_t r = w; r < n; ++r) {
        const char c = p[r];
        if (c == 26) {
            ctrl_z = true;
            break;
        }
        if (c == '\r') continue;
        p[w++] = c == 0 ? ' ' : c;
    }
    return from + w;
}

// A descriptor that does not block (standard input may come so) has no
// bytes yet: wait for them, as a blocking read would.
void wait_readable(TextInput& in) {
    while (const int error = file_wait_readable(in.fd)) {
        if (error != EINTR) fail_file_error(in.name.empty() ? "standard input" : in.name.c_str(), error);
        check_break();
    }
}

// Reads more bytes behind in.end; false when nothing more can come.
bool fill(TextInput& in) {
    // Once per buffer, and at the end of every input: a regular file never
    // makes a read wait, so a break is looked for here and not only when a
    // read is interrupted.
    check_break();
    if (in.at_eof) return false;
    // Keep the partial line: it ends where the next read begins.
    const std::size_t partial = in.end - in.pos;
    if (in.pos != carry_room - partial) {
        std::memmove(in.buf + carry_room - partial, in.buf + in.pos, partial);
        in.pos = carry_room - partial;
        in.end = carry_room;
    }
    in.verbatim = std::min(in.verbatim, partial);
    if (wait_hook && !in.never_waits) wait_hook();
    for (;;) {
        const std::size_t ask = in.reads_made >= 2 * ramp_steps ? stream_buffer_size
                                                                 : first_read_size << (in.reads_made / 2);
        ++in.reads_made;
        std::size_t room = std::min(carry_room + stream_buffer_size - in.end, ask);
        if (room > in.read_budget) room = in.read_budget;
        const IoResult r = room == 0 ? IoResult{IoStatus::End, 0, 0} : file_read(in.fd, in.buf + in.end, room);
        if (r.status == IoStatus::Interrupted) {
            check_break();
            continue;
        }
        if (r.status == IoStatus::Again) {
            wait_readable(in);
            continue;
        }
        if (r.status == IoStatus::Error) fail_file_error(in.name.empty() ? "standard input" : in.name.c_str(), r.error);
        const std::size_t got = r.bytes;
        if (got == 0) {
            // The break that ended the writer (Ctrl-C reaches the whole
            // pipeline) was caught before this read returned: it counts, not
            // the end of the input that came with it.
            check_break();
            in.at_eof = true;
            return false;
        }
        in.read_budget -= got;
        in.bytes_read += got;
        // Only where the size was known (a file that grows past it, or one
        // whose size says nothing, as in /proc, is read on until a read
        // returns nothing).
        if (in.known_size > 0 && in.bytes_read == in.known_size && got < room)
            in.at_eof = true;
        bool ctrl_z = false, changed = false;
        std::size_t old_end = in.end;
        in.end = text_mode(in.buf, in.end, in.end + got, ctrl_z, changed);
        // Bytes that text mode changed or moved no longer stand where they
        // lie in the file, nor does anything read before them.
        in.verbatim = changed ? 0 : in.verbatim + got;
        if (ctrl_z) in.at_eof = true;
        if (in.end > old_end) return true;
        if (in.at_eof) return false;
    }
}
}  // namespace

int16_t max_line_width() { return width; }
void set_max_line_width(int16_t w) { width = w; }
bool over_capacity() { return capacity_reached; }
void set_read_wait_hook(ReadWaitHook hook) { wait_hook = hook; }

void attach_text_input(TextInput& in, int fd, bool owns_fd) {
    char* buf = in.buf;
    if (in.owns_fd && in.fd >= 0) file_close(in.fd);
    in = TextInput{};
    in.fd = fd;
    in.owns_fd = owns_fd;
    in.buf = buf ? buf : new_file_buffer();
}

bool open_text_file(TextInput& in, const char* path) {
    int fd = open_read_retrying(path, ReadOpen::Plain);
    if (fd < 0) return false;
    attach_text_input(in, fd, true);
    in.name = path;
    return true;
}

void attach_whole_file(TextInput& in, const std::string& name, const char* bytes, std::size_t size,
                       const FileId& id) {
    attach_text_input(in, -1, false);
    in.name = name;
    in.never_waits = true;
    if (size > 0) in.known_size = in.expected_bytes = size;
    in.regular_file = id;
    // As fill leaves a fresh input after its reads: the bytes where reads
    // land, text mode applied, nothing more to come.
    in.pos = in.end = carry_room;
    std::memcpy(in.buf + carry_room, bytes, size);
    bool ctrl_z = false, changed = false;
    in.end = text_mode(in.buf, carry_room, carry_room + size, ctrl_z, changed);
    in.bytes_read = size;
    in.read_budget -= size;
    in.reads_made = 2 * ramp_steps;
    in.at_eof = true;
}

// The buffer comes with the first read (ensure_buffer in read_line and
// buffered_lines): a run that reads no line allocates nothing here.
TextInput& standard_input() {
    stdin_state.fd = 0;
    return *stdin_input;
}

void close_text_input(TextInput& in) {
    if (&in == stdin_input) return;  // standard input is never closed
    if (in.owns_fd && in.fd >= 0) file_close(in.fd);
    free_file_buffer(in.buf);
    in = TextInput{};
}

bool read_line(TextInput& in, std::string_view& line) {
    ensure_buffer(in);
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 1;
    for (;;) {
        std::size_t have = in.end - in.pos;
        std::size_t look = have < limit ? have : limit;
        const char* start = in.buf + in.pos;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', look));
        std::size_t take = 0;
        if (nl) take = static_cast<std::size_t>(nl - start) + 1;
        else if (look == limit) take = limit;
        if (take > 0) {
            if (take == limit) capacity_reached = true;
            line = std::string_view(start, take);
            in.pos += take;
            return true;
        }
        if (!fill(in)) break;
    }
    if (in.pos < in.end) {
        line = std::string_view(in.buf + in.pos, in.end - in.pos);
        in.pos = in.end;
        return true;
    }
    return false;
}
std::span<char> buffered_lines(TextInput& in) {
    ensure_buffer(in);
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 1;
    for (;;) {
        char* start = in.buf + in.pos;
        const std::size_t have = in.end - in.pos;
        if (have > 0) {
            if (const void* last = find_last_byte(start, '\n', have))
                return {start, static_cast<std::size_t>(static_cast<const char*>(last) - start) + 1};
            if (have >= limit) return {};
        }
        if (!fill(in)) return {};
    }
}

void consume_buffered(TextInput& in, std::size_t n) { in.pos += n; }

int64_t file_offset_of(TextInput& in, const char* data, std::size_t n) {
    // A file read ahead has no descriptor; a FIFO or a device keeps no
    // bytes to take again.
    if (in.fd < 0 || !in.never_waits || data < in.buf + in.pos) return -1;
    const std::size_t from_end = static_cast<std::size_t>(in.buf + in.end - data);
    if (n > from_end || from_end > in.verbatim) return -1;
    if (in.start_offset == -1) {
        // Reading is the only thing that moves the descriptor (standard
        // input may have begun part way into its file).
        const int64_t at = file_position(in.fd);
        const auto read = static_cast<int64_t>(in.bytes_read);
        in.start_offset = at >= read ? at - read : -2;
    }
    if (in.start_offset < 0) return -1;
    return in.start_offset + static_cast<int64_t>(in.bytes_read) - static_cast<int64_t>(from_end);
}

bool is_blank_line(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') return false;
    return true;
}

bool in_is_terminal(const TextInput& in) { return in.fd >= 0 && file_is_terminal(in.fd); }
