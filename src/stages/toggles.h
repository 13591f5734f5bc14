// Stage: password toggles: -p/-P marker lines switch the input off and on.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct TogglesSettings {
    bool active = false;
};

struct TogglesState {};

TogglesSettings read_toggles_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass toggles_stage(const TogglesSettings& s, TogglesState& st, Line& line, Events& ev);
