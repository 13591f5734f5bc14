#include "env/env_edit.h"

#include <cstring>

#include "env/env_chain.h"
#include "io/process_end.h"

namespace {

// The program's own block is stored so that later runs of this process see
// its changes; the file is of no use once the process ends, however it ends.
// The clean-up allocates nothing: it may run after a fatal stop for lack of
// memory.
EnvOwner own_stored;
char own_folder[4096];
bool own_cleanup_registered = false;

void remove_own_image() {
    EnvStore store;
    if (!open_env_store(store, own_folder, false)) return;
    remove_env_image(store, own_stored);
    close_env_store(store);
}

}  // namespace

EnvSettings read_env_settings(const OptionLists& lists) {
    EnvSettings s;
    for (const OptNode& n : lists.numbers)
        if (n.letter == '=') s.values.push_back(n.number);
    s.active = !s.values.empty();
    return s;
}

void prepare_env(const EnvSettings& s, EnvState& st) {
    if (!s.active) return;
    st.chain = build_env_chain();
    select_env_blocks(st.chain, s.values);
    EnvStore store;
    open_env_store(store, env_state_folder(), false);
    for (std::size_t i = 0; i < st.chain.size(); ++i)
        if (st.chain[i].selected) load_env_block(st.chain, i, store);
    close_env_store(store);
}

bool env_edit_line(const EnvSettings& s, EnvState& st, std::string_view line, OutStream& out) {
    if (!s.active) return true;
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    bool ok = true;
    for (EnvBlock& b : st.chain) {
        if (!b.selected) continue;
        if (env_command(out, b, line, b.is_root) == 0) ok = false;
    }
    return ok;
}

void finish_env(const EnvSettings& s, EnvState& st) {
    if (!s.active) return;
    EnvStore store;
    const std::string folder = env_state_folder();
    bool open = false;
    for (std::size_t i = 0; i < st.chain.size(); ++i) {
        const EnvBlock& b = st.chain[i];
        if (!b.changed || b.owner.start == 0) continue;
        if (!open && !open_env_store(store, folder, true)) break;
        open = true;
        if (save_env_image(store, b.owner, b.image) && i == 0 && !own_cleanup_registered &&
            folder.size() < sizeof own_folder) {
            own_stored = b.owner;
            std::memcpy(own_folder, folder.c_str(), folder.size() + 1);
            on_process_end(EndStep::RemoveOwnEnvImage, remove_own_image);
            own_cleanup_registered = true;
        }
    }
    close_env_store(store);
    EnvChain().swap(st.chain);
}
