// Environment editing of -=: output lines become commands on environment
// blocks: the program's own, its parent's, and so on up to the root command
// interpreter. What each run changed is kept in the store at the end of the
// run, or when a break ends the process, for later runs and for the shell
// integration (scripts/vorel-env.sh) to pick up.
#pragma once
#include <string_view>
#include <vector>

#include "env/env_block.h"
#include "env/env_store.h"
#include "options/option_store.h"
#include "io/out_stream.h"

struct EnvSettings {
    bool active = false;     // -= given
    std::vector<int> values; // every -= number, in order
};

struct EnvState {
    EnvChain chain;
    int foreign = 0;             // the ancestor of another user above the chain
    bool beyond_chain = false;   // the selection means a block at or above it
    bool change_asked = false;   // a line asked to set, delete or empty
    EnvState() = default;
    EnvState(const EnvState&) = delete;
    EnvState& operator=(const EnvState&) = delete;
    ~EnvState();                 // a run that ends early keeps nothing at exit
};

struct EnvOutcome {
    bool failed = false;   // the changes are not kept, or cannot reach the shell
    bool no_room = false;  // a change found no room in the stored block
};

EnvSettings read_env_settings(const OptionLists& lists);
// Builds the chain and loads the selected blocks.
void prepare_env(const EnvSettings& s, EnvState& st);
// One line as a command; false when the edit failed for lack of space.
bool env_edit_line(const EnvSettings& s, EnvState& st, std::string_view line, OutStream& out);
// Keeps what changed and releases the blocks. Messages about a store that
// cannot be used, or a chain cut at a user boundary, go to the error stream
// here, one line each.
EnvOutcome finish_env(const EnvSettings& s, EnvState& st);
