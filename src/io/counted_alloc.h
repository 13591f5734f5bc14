// Counted allocation: every block of vorel's own data comes from here, so the
// number of live blocks is known at any time (the -X99 report) and running
// out of memory ends the program in one defined way (fail_lack_of_memory,
// io/process_end.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "io/process_end.h"

// Blocks allocated and not yet released, over the whole process.
long alloc_count();

// A block of `size` bytes; never returns on failure.
void* counted_alloc(std::size_t size);
// Frees a block from counted_alloc; null is left alone and not counted.
void release(void* block);
