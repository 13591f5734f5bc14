// Environment editing of -=: output lines become commands on environment
// blocks: the program's own, its parent's, and so on up to the root command
// interpreter. Changed blocks are stored at the end of the run for later
// runs and for the shell integration (scripts/vorel-env.sh) to pick up.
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
};

EnvSettings read_env_settings(const OptionLists& lists);
// Builds the chain and loads the selected blocks.
void prepare_env(const EnvSettings& s, EnvState& st);
// One line as a command; false when the edit failed for lack of space.
bool env_edit_line(const EnvSettings& s, EnvState& st, std::string_view line, OutStream& out);
// Stores what changed and releases the blocks.
void finish_env(const EnvSettings& s, EnvState& st);
