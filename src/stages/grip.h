// Stage: grip step: -g strings select lines, with the -! window.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct GripSettings {
    bool active = false;
};

struct GripState {};

GripSettings read_grip_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass grip_stage(const GripSettings& s, GripState& st, Line& line, Events& ev);
