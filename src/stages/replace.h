// Stage: replacement: -q/-r and -Q/-R.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct ReplaceSettings {
    bool active = false;
};

struct ReplaceState {};

ReplaceSettings read_replace_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass replace_stage(const ReplaceSettings& s, ReplaceState& st, Line& line, Events& ev);
