// What the system tells about running processes (platform/processes.h),
// asked the way every part of vorel asks the system: a break is looked for
// first, and running out of descriptors ends the process. Used by the
// environment chain and by the -c program path.
#pragma once
#include <cstddef>
#include <string>

#include "platform/processes.h"

using ProcInfo = ProcessInfo;

// Parent, session and start time (pid 0: the program itself). False when
// the process is gone or cannot be looked at.
bool read_proc_info(int pid, ProcInfo& info);
// True when every user id of the process (real, effective, saved, file
// system) is the program's real user id.
bool owned_by_user(int pid);
// The full path of the process's program (pid 0: this one); empty when it
// cannot be read or would not fit whole.
std::string program_path(int pid);
// The process's short name, as the system keeps it; false when it cannot be
// read or holds more than `limit` bytes.
bool read_process_name(int pid, std::string& out, std::size_t limit);
// The environment the process started with ("NAME=value\0" entries); false
// when it cannot be read or holds more than `limit` bytes.
bool read_process_environment(int pid, std::string& out, std::size_t limit);
