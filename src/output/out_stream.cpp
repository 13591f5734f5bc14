/*
 * Buffers writes to file descriptors, with at most one stream holding unflushed bytes at a time.
 * out_write flushes any other pending stream before buffering, so bytes reach their descriptors in
 * call order. The standard streams use static buffers and are never closed; file streams get a
 * heap buffer on their first write and free it in close_out_stream.
 */
#include "output/out_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr std::size_t out_buffer_size = 64 * 1024;

// The stream that holds unflushed bytes, if any. Only one can: a write to
// another stream flushes it first, so the bytes leave in write order.
OutStream* pending = nullptr;
WriteInterruptHook write_interrupt_hook = nullptr;

// The standard streams live for the whole process with static buffers.
char std_out_buffer[out_buffer_size];
char std_err_buffer[out_buffer_size];
OutStream std_out_stream{1, false, std_out_buffer, 0, out_buffer_size};
OutStream std_err_stream{2, false, std_err_buffer, 0, out_buffer_size};

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            // An interrupted write runs the hook, when one is set, and is retried from the same
            // position.
            if (errno == EINTR) {
                if (write_interrupt_hook) write_interrupt_hook();
                continue;
            }
            return;  // write errors are not reported
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void ensure_buffer(OutStream& out) {
    if (out.buf) return;
    out.buf = new char[out_buffer_size];
    out.cap = out_buffer_size;
}
}  // namespace

OutStream& standard_output() { return std_out_stream; }
OutStream& standard_error() { return std_err_stream; }

bool open_out_file(OutStream& out, const char* path, bool append) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd;
    do {
        fd = ::open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // The reset leaves buf null, so the buffer is allocated by the first out_write.
    out = OutStream{};
    out.fd = fd;
    out.owns_fd = true;
    return true;
}

void close_out_stream(OutStream& out) {
    out_flush(out);
    if (pending == &out) pending = nullptr;
    // The standard streams stop here: their descriptors stay open and their static buffers are not
    // freed.
    if (!out.owns_fd) return;  // the standard streams stay open
    if (out.fd >= 0) ::close(out.fd);
    delete[] out.buf;
    out = OutStream{};
}

void out_flush(OutStream& out) {
    if (out.len > 0) {
        write_all(out.fd, out.buf, out.len);
        out.len = 0;
    }
    if (pending == &out) pending = nullptr;
}

void flush_all_streams() {
    if (pending) out_flush(*pending);
}

void out_write(OutStream& out, const char* data, std::size_t n) {
    if (n == 0) return;
    if (pending && pending != &out) out_flush(*pending);
    ensure_buffer(out);
    // A write that does not fit flushes the buffer first; a write at least as large as the buffer
    // then goes straight to the descriptor, so a 70000-byte write bypasses the 64 KiB buffer.
    if (out.len + n > out.cap) {
        out_flush(out);
        if (n >= out.cap) {
            write_all(out.fd, data, n);
            return;
        }
    }
    std::memcpy(out.buf + out.len, data, n);
    out.len += n;
    pending = &out;
}

void out_char(OutStream& out, char c) { out_write(out, &c, 1); }

void set_write_interrupt_hook(WriteInterruptHook hook) { write_interrupt_hook = hook; }

bool out_is_terminal(const OutStream& out) { return out.fd >= 0 && ::isatty(out.fd) == 1; }
