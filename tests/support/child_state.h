// What a running child process is doing, as /proc shows it, for tests that
// must act at a given point of its run (break in while it waits in a call,
// or once it has written something). Each wait gives up after `timeout_ms`
// and says whether the state came.
#pragma once
#include <string>
#include <sys/types.h>

// The child waits inside system call `number` (SYS_openat, SYS_read, ...).
bool wait_in_syscall(pid_t pid, long number, int timeout_ms = 10000);
// The child waits inside any system call.
bool wait_asleep(pid_t pid, int timeout_ms = 10000);
// The child is stopped (by a stop signal).
bool wait_stopped(pid_t pid, int timeout_ms = 10000);
// The first child process of `parent` (a shell's command); -1 when none
// came in time.
pid_t wait_for_child(pid_t parent, int timeout_ms = 10000);
// The process waits for a file lock that another holds (/proc/locks lists
// it as a waiter, "-> FLOCK ... PID ...").
bool wait_lock_waiter(pid_t pid, int timeout_ms = 10000);
// The process has ended (it is gone, or a zombie its parent has not reaped
// yet), when it is not the caller's own child.
bool wait_ended(pid_t pid, int timeout_ms = 10000);
// The file has at least `bytes` bytes.
bool wait_file_size(const std::string& path, long long bytes, int timeout_ms = 10000);
// Waits up to `timeout_ms` for the child to end and reaps it; a child still
// running then is killed and reaped, and the answer is false.
bool wait_for_exit(pid_t pid, int& status, int timeout_ms = 5000);
