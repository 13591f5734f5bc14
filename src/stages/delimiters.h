// Stage: delimiters: -d/-D keep the text between delimiters.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct DelimitersSettings {
    bool active = false;
};

struct DelimitersState {};

DelimitersSettings read_delimiters_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass delimiters_stage(const DelimitersSettings& s, DelimitersState& st, Line& line, Events& ev);
