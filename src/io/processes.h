// What the system tells about running processes (/proc): parent, session
// and start time, owner, program path. Used by the environment chain and by
// the -c program path.
#pragma once
#include <cstddef>
#include <string>

struct ProcInfo {
    int pid = 0;
    int ppid = 0;
    int sid = 0;
    unsigned long long start = 0;  // clock ticks after boot
};

// Reads /proc/PID/stat (pid 0: the program itself). False when the process
// is gone or the file cannot be read.
bool read_proc_info(int pid, ProcInfo& info);
// True when every user id of the process (real, effective, saved, file
// system) is the program's real user id.
bool owned_by_user(int pid);
// The full path of the process's program (pid 0: this one); empty when it
// cannot be read or would not fit whole.
std::string program_path(int pid);
// "/proc/self/LEAF" or "/proc/PID/LEAF" into `buf`.
void proc_path(char* buf, std::size_t size, int pid, const char* leaf);
// The whole of a small file (a /proc entry); false when it cannot be read
// or holds more than `limit` bytes.
bool read_small_file(const char* path, std::string& out, std::size_t limit);
