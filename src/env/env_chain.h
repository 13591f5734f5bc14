// The chain of environment blocks on Linux: block 1 is the program's own,
// then its ancestors by parent process id up to the root command
// interpreter. No process can write another's environment, so each block is
// an image: the stored one when a run changed it before, else one made from
// the process's environment.
#pragma once
#include <cstddef>
#include <string>

#include "env/env_block.h"
#include "env/env_store.h"
#include "io/processes.h"

// Where the walk up the chain ended, when a process of another user (under
// sudo or su) is right above it: `foreign` is that process (0: none), and
// `cut` says that the walk stopped at it before reaching the leader of the
// session, so that the top block is not the root command interpreter.
struct EnvChainEnd {
    int foreign = 0;
    bool cut = false;
};

// The owners of the chain, block 1 first; the last one is marked root when
// a root command interpreter was found. Nothing is loaded yet.
EnvChain build_env_chain(EnvChainEnd* end = nullptr);

// Capacity of a block made from a process's environment (the program's own
// and its ancestors'), from the VORELENVSIZE text (null: unset): bytes
// rounded up to 16, at most 65520, 32768 when absent or not a number. A
// block whose used size, rounded up to 16, is larger gets that instead.
std::size_t env_size_setting(const char* text);

// Gives block `index` of the chain its image: the one in `store` (when it
// is open and holds a sound image for the owner), else the first content.
// False, with a note, when the stored image is there but could not be read.
bool load_env_block(EnvChain& chain, std::size_t index, const EnvStore& store,
                    EnvStoreNotes& notes);
