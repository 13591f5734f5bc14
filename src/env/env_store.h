// Persistence of changed environment blocks: each is kept as its exact byte
// image in a per-user state folder ($XDG_RUNTIME_DIR/vorel, else
// /tmp/vorel-UID), one file per owner named PID-START. The folder must be
// ours and 0700, files ours, 0600, regular and single-linked; anything else
// there is passed over, never followed. Writes go through a temporary file
// and a rename while the folder is locked.
#pragma once
#include <string>
#include <string_view>

#include "env/env_block.h"

struct EnvStore {
    int dir = -1;  // the state folder, open; -1: no store
};

// The folder path for the current environment and user.
std::string env_state_folder();

// Opens (and with `create`, makes) the folder; false when it is missing,
// not a real folder, foreign or open to others.
bool open_env_store(EnvStore& store, const char* folder, bool create);
inline bool open_env_store(EnvStore& store, const std::string& folder, bool create) {
    return open_env_store(store, folder.c_str(), create);
}
void close_env_store(EnvStore& store);

std::string env_image_name(const EnvOwner& owner);

// A stored image fit to use: a size that is a positive multiple of 16 up to
// the limit, and a list that ends within it.
bool valid_env_image(std::string_view image);

// Reads the owner's image; false when there is none or it is refused.
bool load_env_image(const EnvStore& store, const EnvOwner& owner, std::string& image);
// Reads and removes it in one locked step.
bool take_env_image(const EnvStore& store, const EnvOwner& owner, std::string& image);
// Stores the image; files of processes that are gone are removed on the way.
bool save_env_image(const EnvStore& store, const EnvOwner& owner, std::string_view image);
// Removes the owner's image, if any; allocates nothing, so that it can run
// while the process ends.
void remove_env_image(const EnvStore& store, const EnvOwner& owner);

// The hidden helper of the shell integration: with "--env-pending=PID" as
// the only argument, takes the image stored for that process and writes to
// standard output what applying it changes against the helper's own
// environment (which is the shell's exported one): "NAME=value" to export
// and "NAME" to unset, each ending with a zero byte. Only names that are
// shell identifiers are written. Returns the exit status.
bool is_env_pending_option(std::string_view arg);
int print_env_pending(std::string_view arg);
