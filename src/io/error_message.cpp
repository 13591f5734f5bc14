/*
 * Builds the message with append, a copy clamped to the room left; only the name is cut when room
 * runs short.
 */
#include "io/error_message.h"

#include <algorithm>
#include <cstring>

namespace {
void append(char* out, std::size_t cap, std::size_t& len, const char* text, std::size_t n) {
    n = std::min(n, cap - len);
    std::memcpy(out + len, text, n);
    len += n;
}
}  // namespace

std::size_t format_error_message(char* out, std::size_t cap, const char* name, const char* reason) {
    static const char prefix[] = "vorel: ";
    static const char sep[] = ": ";
    const std::size_t reason_len = std::strlen(reason);
    // Room for everything but the name first, so that a long name gives way.
    const std::size_t fixed = sizeof prefix - 1 + sizeof sep - 1 + reason_len + 1;
    const std::size_t name_room = cap > fixed ? cap - fixed : 0;
    std::size_t len = 0;
    append(out, cap, len, prefix, sizeof prefix - 1);
    append(out, cap, len, name, std::min(std::strlen(name), name_room));
    append(out, cap, len, sep, sizeof sep - 1);
    // cap - 1 keeps the last byte for the newline.
    append(out, cap - 1, len, reason, reason_len);
    out[len++] = '\n';
    return len;
}
