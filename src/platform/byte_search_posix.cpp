/*
 * On POSIX the byte searches pass straight to the C library's memrchr and memmem.
 */
#include "platform/byte_search.h"

#include <string.h>

const void* find_last_byte(const void* p, int c, std::size_t n) { return ::memrchr(p, c, n); }

const void* find_bytes(const void* hay, std::size_t n, const void* needle, std::size_t m) {
    return ::memmem(hay, n, needle, m);
}
