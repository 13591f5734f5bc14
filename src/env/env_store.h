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
#include <vector>

#include "env/env_block.h"
#include "env/env_changes.h"

struct EnvStore {
    int dir = -1;        // the state folder, open; -1: no store
    std::string folder;  // its path, which messages name
};

// Something the store has to say: the folder or one of its files (a path)
// and why. A read error (a file or the folder's listing that could not be
// read) leaves the file as it is: only a file read whole and found corrupt
// is ever discarded. The caller writes each note as "vorel: NAME: REASON".
struct EnvStoreNote {
    std::string name;
    std::string reason;
    bool read_error = false;
};
using EnvStoreNotes = std::vector<EnvStoreNote>;

// How long an operation waits for the folder's lock, which other runs hold
// while they save: until it is free (a break ends the wait), or, in the
// clean-up of a process that is ending, at most env_lock_patience_ms (a
// second break ends it at once), so that the clean-up never hangs.
enum class EnvLockWait { UntilFree, Bounded };
inline constexpr int env_lock_patience_ms = 2000;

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

enum class EnvLoad { Loaded, None, Failed };
// Reads the owner's image: None when there is none or it is refused or
// corrupt (the run starts from the process's own content), Failed with a
// note when it could not be read.
EnvLoad load_env_image(const EnvStore& store, const EnvOwner& owner, std::string& image,
                       EnvStoreNotes& notes);

// One locked read-change-write of the owner's stored state: `update` gets
// the stored image (empty when none is stored or it is unusable) and the
// stored changes, edits both, and returns false to write nothing; both are
// then written back. Images of processes that are gone are removed on the
// way. True when the state is stored (or `update` declined); false when
// nothing was written, the last note saying why. A stored file that cannot
// be read stops the update (writing would replace it); a failed listing of
// the folder does not, but is noted as the read error it is.
using EnvUpdate = std::function<bool(std::string& image, EnvChanges& changes)>;
bool update_env_store(const EnvStore& store, const EnvOwner& owner, const EnvUpdate& update,
                      EnvLockWait wait, EnvStoreNotes& notes);

// Takes the owner's changes and removes them with its image, in one locked
// step: the shell has them from then on, and a later run starts again from
// the shell's own variables. False when nothing usable is stored; changes
// that cannot be read stay where they are, with a note.
bool take_env_changes(const EnvStore& store, const EnvOwner& owner, EnvChanges& changes,
                      EnvStoreNotes& notes);

// Removes the owner's image and changes, if any. Called as the process
// ends: waits for the lock as a clean-up does.
void remove_env_image(const EnvStore& store, const EnvOwner& owner);
