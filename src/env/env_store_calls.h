// The system calls through which the store of changed blocks reads its
// files and lists its folder. They are the real ones; a test puts failing
// ones in their place to see how the store meets a read error that no real
// file system here would give on demand.
#pragma once
#include <cstddef>
#include <dirent.h>
#include <sys/types.h>

struct EnvStoreCalls {
    ssize_t (*read)(int fd, void* buf, std::size_t n);
    struct dirent* (*readdir)(DIR* dir);
};

extern EnvStoreCalls env_store_calls;
