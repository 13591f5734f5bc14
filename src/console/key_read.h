// The key exit code of -$: a key read from the keyboard, with a countdown.
#pragma once
#include <cstdint>

#include "options/option_store.h"
#include "output/routing.h"

struct KeyReadSettings {
    bool active = false;   // -$ given
};

KeyReadSettings read_key_settings(const OptionLists& lists);
// Reads the key and returns the run's key result.
int16_t key_exit_code(const KeyReadSettings& s, const OutputRouting& routing);
