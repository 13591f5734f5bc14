// Memory aligned to more than the allocator's own alignment: POSIX frees it
// as any other block, Windows needs its own free for it.
#pragma once
#include <cstddef>

// Null when there is no memory.
void* aligned_allocate(std::size_t size, std::size_t align);
void aligned_release(void* block);
