// Persistence of changed environment blocks, in a per-user state folder
// ($XDG_RUNTIME_DIR/vorel, else /tmp/vorel-UID). For each owner, named
// PID-START, the folder holds the block's exact byte image (what later runs
// read and check their capacity against) and, in PID-START.changes, the
// changes that runs made to it (what the shell applies). The folder must be
// ours and 0700, files ours, 0600, regular and single-linked; anything else
// there is passed over, never followed. Every write goes through a
// temporary file and a rename while the folder is locked, and the shell
// takes the changes under the same lock.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "env/env_block.h"
#include "env/env_changes.h"

struct EnvStore {
    int dir = -1;  // the state folder, open; -1: no store
};

// The folder path for the current environment and user.
std::string env_state_folder();

// Opens (and with `create`, makes) the folder; false when it is missing, not
// a real folder, foreign or open to others, with the reason in `why` (a
// short phrase, such as "not owned by you").
bool open_env_store(EnvStore& store, const std::string& folder, bool create,
                    std::string* why = nullptr);
void close_env_store(EnvStore& store);

std::string env_image_name(const EnvOwner& owner);
std::string env_changes_name(const EnvOwner& owner);

// A stored image fit to use: a size that is a positive multiple of 16 up to
// the limit, and a list that ends within it.
bool valid_env_image(std::string_view image);

// Reads the owner's image; false when there is none or it is refused.
bool load_env_image(const EnvStore& store, const EnvOwner& owner, std::string& image);

// One locked read-change-write of the owner's stored state: `update` gets
// the stored image (empty when none is stored or it is unusable) and the
// stored changes, edits both, and returns false to write nothing; both are
// then written back. Images of processes that are gone are removed on the
// way. False with the reason in `why` when the writing fails.
using EnvUpdate = std::function<bool(std::string& image, EnvChanges& changes)>;
bool update_env_store(const EnvStore& store, const EnvOwner& owner, const EnvUpdate& update,
                      std::string& why);

// Takes the owner's changes and removes them with its image, in one locked
// step: the shell has them from then on, and a later run starts again from
// the shell's own variables. False when nothing usable is stored.
bool take_env_changes(const EnvStore& store, const EnvOwner& owner, EnvChanges& changes);

// Removes the owner's image and changes, if any.
void remove_env_image(const EnvStore& store, const EnvOwner& owner);
