// Searches of a byte range that the C library of one system has and
// another's lacks: the last occurrence of a byte (memrchr) and the first
// occurrence of a byte string (memmem). glibc's own are called on POSIX;
// Windows gets portable ones with the same answers.
#pragma once
#include <cstddef>

// The last byte equal to `c` in [p, p + n), or null.
const void* find_last_byte(const void* p, int c, std::size_t n);
// The first occurrence of [needle, needle + m) in [hay, hay + n), or null;
// an empty needle is found at `hay`. Linear in n + m on any input.
const void* find_bytes(const void* hay, std::size_t n, const void* needle, std::size_t m);
