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
    std::string name;
    if (!read_process_name(pid, name, 64)) return {};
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

// Writes what the store had to say, one line each; a note that ends a save
// says that the changes were not kept.
void say_notes(const EnvStoreNotes& notes, bool last_ends_save) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const bool ends = last_ends_save && i + 1 == notes.size();
        say("vorel: " + notes[i].name + ": " + notes[i].reason +
            (ends ? "; environment changes not kept\n" : "\n"));
    }
}

struct Kept {
    EnvOutcome outcome;
    bool read_error = false;  // the store could not be read: the process ends with status 1
};

// Stores the changes of every block the run touched. A block's changes
// leave it (`touched` is cleared) only once they are stored, so a process
// that ends in the middle of this, by a break while it waits for the lock,
// keeps the rest in its clean-up.
Kept keep_changes(EnvState& st, EnvLockWait wait) {
    Kept result;
    if (st.foreign != 0 && st.beyond_chain && st.change_asked) {
        const std::string name = process_name(st.foreign);
        say("vorel: block " + std::to_string(st.chain.size() + 1) + " (process " +
            std::to_string(st.foreign) + (name.empty() ? "" : ", " + name) +
            "): owned by another user; environment changes stop below it\n");
        st.foreign = 0;  // said once, also when a clean-up goes on from here
        result.outcome.failed = true;
    }
    const std::string folder = env_state_folder();
    EnvStore store;
    bool open = false;
    for (std::size_t i = 0; i < st.chain.size(); ++i) {
        EnvBlock& b = st.chain[i];
        if (b.touched.empty() || b.owner.start == 0) continue;
        std::string why;
        if (!open && !open_env_store(store, folder, true, &why)) {
            say("vorel: " + folder + ": " + why + "; environment changes not kept\n");
            result.outcome.failed = true;
            break;
        }
        open = true;
        bool fits = true;
        EnvStoreNotes notes;
        const bool saved = update_env_store(
            store, b.owner,
            [&](std::string& image, EnvChanges& changes) {
                fits = replay(b, image, changes);
                return true;
            },
            wait, notes);
        say_notes(notes, !saved);
        for (const EnvStoreNote& n : notes)
            if (n.read_error) result.read_error = true;
        if (!saved) {
            result.outcome.failed = true;
            // A file of this block that could not be read stops only this
            // block; a store that cannot be written or locked stops all.
            if (notes.empty() || !notes.back().read_error) break;
            continue;
        }
        if (!fits) result.outcome.no_room = true;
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

// The process ends before the run did (a break, a fatal error): what the
// run changed is kept now. The lock is waited for as a clean-up may wait.
void keep_pending() {
    if (pending) {
        EnvState* st = pending;
        pending = nullptr;
        keep_changes(*st, EnvLockWait::Bounded);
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
    EnvStoreNotes notes;
    bool readable = true;
    for (std::size_t i = 0; i < st.chain.size() && readable; ++i)
        if (st.chain[i].selected) readable = load_env_block(st.chain, i, store, notes);
    close_env_store(store);
    if (!readable) {
        // A stored block that cannot be read is a read error as any other.
        say_notes(notes, false);
        fail_with_message(nullptr, 0);
    }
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
    // The run stays pending while it saves: a break that comes while it
    // waits for the store's lock ends the process, whose clean-up keeps
    // what is not stored yet.
    const Kept kept = keep_changes(st, EnvLockWait::UntilFree);
    if (pending == &st) pending = nullptr;
    EnvChain().swap(st.chain);
    // A store that could not be read (a file, or the folder's listing) is a
    // read error of the program: said above, status 1.
    if (kept.read_error) fail_with_message(nullptr, 0);
    return kept.outcome;
}
