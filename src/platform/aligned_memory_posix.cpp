/*
 * Aligned blocks on POSIX come from posix_memalign, and std::free releases them.
 */
#include "platform/aligned_memory.h"

#include <cstdlib>

void* aligned_allocate(std::size_t size, std::size_t align) {
    void* p = nullptr;
    // Any nonzero result, such as an alignment that is not a power of two multiple of
    // sizeof(void*), gives null.
    return posix_memalign(&p, align, size) == 0 ? p : nullptr;
}

void aligned_release(void* block) { std::free(block); }
