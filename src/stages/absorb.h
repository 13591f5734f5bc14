// Stage: absorb blanks: -a turns runs of blanks into one.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct AbsorbSettings {
    bool active = false;
};

struct AbsorbState {};

AbsorbSettings read_absorb_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass absorb_stage(const AbsorbSettings& s, AbsorbState& st, Line& line, Events& ev);
