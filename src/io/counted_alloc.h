// Counted allocation: every block of vorel's own data comes from here, so the
// number of live blocks is known at any time (the -X99 report) and running
// out of memory ends the program in one defined way.
#pragma once
#include <cstddef>
#include <cstdint>

// Blocks allocated and not yet released, over the whole process.
long alloc_count();

// A block of `size` bytes; never returns on failure.
void* counted_alloc(std::size_t size);
// Frees a block from counted_alloc; null is left alone and not counted.
void release(void* block);

// Writes "\nLack of memory." to the error stream and ends the process with
// status 1. Output already handed to a stream is flushed first.
[[noreturn]] void fail_lack_of_memory();

// Ends the process with status 1 in the same way after writing `n` bytes of
// `message` (none when null) to the error stream.
[[noreturn]] void fail_with_message(const char* message, std::size_t n);

// Called before the process ends on a fatal condition, to flush pending
// output. The output layer installs it; nothing is called when unset.
using FatalFlushHook = void (*)();
void set_fatal_flush_hook(FatalFlushHook hook);
