// The chain of environment blocks on Linux: block 1 is the program's own,
// then its ancestors by parent process id up to the root command
// interpreter. No process can write another's environment, so each block is
// an image: the stored one when a run changed it before, else one made from
// the process's environment.
#pragma once
#include <cstddef>
#include <string>

#include "console/env_block.h"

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

// The owners of the chain, block 1 first; the last one is marked root when
// a root command interpreter was found. Nothing is loaded yet.
EnvChain build_env_chain();

// Capacity of an ancestor's block from the VORELENVSIZE text (null: unset):
// bytes rounded up to 16, at most 65520, 32768 when absent or not a number.
std::size_t env_size_setting(const char* text);

struct EnvStore;
// Gives block `index` of the chain its image: the one in `store` (when it
// is open and holds a sound image for the owner), else the first content.
void load_env_block(EnvChain& chain, std::size_t index, const EnvStore& store);
