// Threads of the program's own (the walk's reading ahead): how many
// processors there are to run them, and a start that keeps breaks away from
// them.
#pragma once
#include <cstddef>
#include <pthread.h>

// The processors this process may run on; at least 1.
int processor_count();
// Starts `run(arg)` on a new thread with a stack of `stack_bytes` that never
// takes a break signal (POSIX: every signal blocked in it; Windows delivers
// console breaks on a thread of the system's own). 0 or the error number.
int start_quiet_thread(pthread_t& thread, void* (*run)(void*), void* arg, std::size_t stack_bytes);
