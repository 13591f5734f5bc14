// The store of changed blocks on Windows: not there yet. A Windows shell
// keeps its variables in a block of its own process, which a run would have
// to write itself (or hand to a batch wrapper); until that is built, every
// run starts from the processes' own blocks, nothing is stored, and a run
// that changes a block says that its changes are not kept, as a refused
// store says it on Linux (the edit fails, its event is raised).
#include "env/env_store.h"

namespace {
constexpr const char* not_kept_reason = "changes cannot reach the calling shell on Windows yet";
}

std::string env_state_folder() { return "shell environment"; }

bool open_env_store(EnvStore& store, const std::string& folder, bool, std::string* why) {
    store.dir = -1;
    store.folder = folder;
    if (why) *why = not_kept_reason;
    return false;
}

void close_env_store(EnvStore& store) { store.dir = -1; }

std::string env_image_name(const EnvOwner& owner) {
    return std::to_string(owner.pid) + "-" + std::to_string(owner.start);
}

std::string env_changes_name(const EnvOwner& owner) { return env_image_name(owner) + ".changes"; }

bool valid_env_image(std::string_view image) {
    return !image.empty() && image.size() % 16 == 0 && image.size() <= env_image_limit &&
           env_image_has_end(image);
}

EnvLoad load_env_image(const EnvStore&, const EnvOwner&, std::string&, EnvStoreNotes&) { return EnvLoad::None; }

bool update_env_store(const EnvStore& store, const EnvOwner&, const EnvUpdate&, EnvLockWait,
                      EnvStoreNotes& notes) {
    notes.push_back({store.folder, not_kept_reason, false});
    return false;
}

bool take_env_changes(const EnvStore&, const EnvOwner&, EnvChanges&, EnvStoreNotes&) { return false; }

void remove_env_image(const EnvStore&, const EnvOwner&) {}
