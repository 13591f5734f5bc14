// Environment editing of -=: output lines become commands on environment
// blocks.
#pragma once
#include <string_view>

#include "options/option_store.h"
#include "output/out_stream.h"

struct EnvSettings {
    bool active = false;   // -= given
};

struct EnvState {};

EnvSettings read_env_settings(const OptionLists& lists);
void prepare_env(const EnvSettings& s, EnvState& st);
// One line as a command; false when the edit failed for lack of space.
bool env_edit_line(const EnvSettings& s, EnvState& st, std::string_view line, OutStream& out);
// Stores what changed and releases the blocks.
void finish_env(const EnvSettings& s, EnvState& st);
