// What the system tells about running processes: the program's own id,
// the parent, the session and start time, the owner, the program path, and
// another process's environment. Used by the environment chain (env/) and
// by the -c program path. Process id 0 stands for the program itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct ProcessInfo {
    int pid = 0;
    int ppid = 0;
    // The process that leads the session (0 where the system has none).
    int sid = 0;
    // When the process started, in the system's own unit: with the id it
    // names one process, as ids are used again.
    unsigned long long start = 0;
};

int process_self_id();

// 0 or the error number (the process is gone, or cannot be looked at).
int process_info(int pid, ProcessInfo& info);

// Whether the process runs wholly as the program's own user (every user id
// of it is the program's real one); 0 or the error number.
int process_same_user(int pid, bool& same);

// The full path of the process's program; empty when it cannot be had.
std::string process_program_path(int pid);

// The process's short name as the system keeps it (a trailing newline may
// come with it); 0, or the error number (E2BIG: more than `limit` bytes).
int process_name(int pid, std::string& out, std::size_t limit);

// The environment the process started with, as "NAME=value\0" entries one
// after another; 0, or the error number (E2BIG: more than `limit` bytes).
int process_environment(int pid, std::string& out, std::size_t limit);
