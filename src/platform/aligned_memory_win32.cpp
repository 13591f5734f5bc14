/*
 * Aligned blocks on Windows come from _aligned_malloc and must be released by _aligned_free.
 */
#include "platform/aligned_memory.h"

#include <malloc.h>

void* aligned_allocate(std::size_t size, std::size_t align) { return _aligned_malloc(size, align); }

void aligned_release(void* block) { _aligned_free(block); }
