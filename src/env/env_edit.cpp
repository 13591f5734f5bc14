#include "env/env_edit.h"

#include <string>

#include "env/env_chain.h"
#include "io/process_end.h"
#include "io/processes.h"

namespace {

// The run whose changes are not kept yet: a break or a fatal error ends the
// process through the clean-up list, and keep_pending keeps them then.
EnvState* pending = nullptr;

// The program's own block is stored so that later runs of this process see
// its changes; the file is of no use once the process ends.
EnvOwner own_stored;
std::string own_folder;
bool own_is_stored = false;

void say(const std::string& text) {
    OutStream& err = standard_error();
    out_write(err, text);
    out_flush(err);
}

std::string process_name(int pid) {
    char path[64];
    proc_path(path, sizeof path, pid, "comm");
    std::string name;
    if (!read_small_file(path, name, 64)) return {};
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// Puts the run's changes of block `b` onto `image` (the stored image, or
// the block as the run loaded it when nothing is stored) and into
// `changes`: each name the run touched gets its final value from the run's
// own image, or is deleted. Names that other runs changed meanwhile keep
// their values. False for a set that no longer fits; it is left out of the
// changes.
bool replay(const EnvBlock& b, std::string& image, EnvChanges& changes) {
    EnvBlock base;
    base.image = image.empty() ? b.initial : std::move(image);
    const bool fits = env_replay(b, base);
    for (const std::string& name : b.touched) {
        std::string_view value, kept;
        const bool present = env_lookup(b.image, name, value);
        if (present && !(env_lookup(base.image, name, kept) && kept == value)) continue;
        note_env_change(changes, name, value, !present);
    }
    image = std::move(base.image);
    return fits;
}

EnvOutcome keep_changes(EnvState& st) {
    EnvOutcome result;
    if (st.foreign != 0 && st.beyond_chain && st.change_asked) {
        const std::string name = process_name(st.foreign);
        say("vorel: block " + std::to_string(st.chain.size() + 1) + " (process " +
            std::to_string(st.foreign) + (name.empty() ? "" : ", " + name) +
            "): owned by another user; environment changes stop below it\n");
        result.failed = true;
    }
    const std::string folder = env_state_folder();
    EnvStore store;
    bool open = false;
    std::string why;
    for (std::size_t i = 0; i < st.chain.size(); ++i) {
        EnvBlock& b = st.chain[i];
        if (b.touched.empty() || b.owner.start == 0) continue;
        if (!open && !open_env_store(store, folder, true, &why)) {
            say("vorel: " + folder + ": " + why + "; environment changes not kept\n");
            result.failed = true;
            break;
        }
        open = true;
        bool fits = true;
        const bool saved = update_env_store(
            store, b.owner,
            [&](std::string& image, EnvChanges& changes) {
                fits = replay(b, image, changes);
                return true;
            },
            why);
        if (!saved) {
            say("vorel: " + folder + ": " + why + "; environment changes not kept\n");
            result.failed = true;
            break;
        }
        if (!fits) result.no_room = true;
        b.touched.clear();
        if (i == 0 && !own_is_stored) {
            own_stored = b.owner;
            own_folder = folder;
            own_is_stored = true;
        }
    }
    close_env_store(store);
    return result;
}

void keep_pending() {
    if (pending) {
        EnvState* st = pending;
        pending = nullptr;
        keep_changes(*st);
    }
}

void remove_own_image() {
    if (own_is_stored) {
        EnvStore store;
        if (open_env_store(store, own_folder, false)) remove_env_image(store, own_stored);
        close_env_store(store);
    }
}

// True for a line that sets, deletes or empties (not one that shows or
// lists).
bool asks_change(std::string_view line) {
    if (line.size() >= 2 && line[0] == '=' && line[1] == '=') return true;
    return !line.empty() && line[0] != '=' && line.find('=') != std::string_view::npos;
}

}  // namespace

EnvState::~EnvState() {
    if (pending == this) pending = nullptr;
}

EnvSettings read_env_settings(const OptionLists& lists) {
    EnvSettings s;
    for (const OptNode& n : lists.numbers)
        if (n.letter == '=') s.values.push_back(n.number);
    s.active = !s.values.empty();
    return s;
}

void prepare_env(const EnvSettings& s, EnvState& st) {
    if (!s.active) return;
    EnvChainEnd end;
    st.chain = build_env_chain(&end);
    st.foreign = end.foreign;
    select_env_blocks(st.chain, s.values);
    // The shell meant is above a user boundary when the selection goes past
    // the chain, or, when the walk was cut there, asks for the root, for
    // all blocks or for the top one (which then is no root shell).
    const std::size_t top = st.chain.size();
    for (int v : s.values) {
        const std::size_t n = v > 0 ? static_cast<std::size_t>(v) : 0;
        if (n > top || (end.cut && (v <= 0 || (n == top && n >= 2)))) st.beyond_chain = true;
    }
    EnvStore store;
    open_env_store(store, env_state_folder(), false);
    for (std::size_t i = 0; i < st.chain.size(); ++i)
        if (st.chain[i].selected) load_env_block(st.chain, i, store);
    close_env_store(store);
    on_process_end(EndStep::KeepEnvChanges, keep_pending);
    on_process_end(EndStep::RemoveOwnEnvImage, remove_own_image);
    pending = &st;
}

bool env_edit_line(const EnvSettings& s, EnvState& st, std::string_view line, OutStream& out) {
    if (!s.active) return true;
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (asks_change(line)) st.change_asked = true;
    bool ok = true;
    for (EnvBlock& b : st.chain) {
        if (!b.selected) continue;
        if (env_command(out, b, line, b.is_root) == 0) ok = false;
    }
    return ok;
}

EnvOutcome finish_env(const EnvSettings& s, EnvState& st) {
    if (!s.active) return {};
    if (pending == &st) pending = nullptr;
    EnvOutcome result = keep_changes(st);
    EnvChain().swap(st.chain);
    return result;
}
