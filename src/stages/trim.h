// Stage: trim blanks: -T0, -T1, -T2.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct TrimSettings {
    bool active = false;
};

struct TrimState {};

TrimSettings read_trim_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass trim_stage(const TrimSettings& s, TrimState& st, Line& line, Events& ev);
