// Stage: mask filter: -m strings with the -k/-K marks.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct MaskFilterSettings {
    bool active = false;
};

struct MaskFilterState {};

MaskFilterSettings read_mask_filter_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass mask_filter_stage(const MaskFilterSettings& s, MaskFilterState& st, Line& line, Events& ev);
