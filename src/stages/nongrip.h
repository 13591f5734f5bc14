// Stage: non-grip test: -~ strings and plain strings mark a line for deletion.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct NonGripSettings {
    bool active = false;
};

struct NonGripState {};

NonGripSettings read_nongrip_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass nongrip_stage(const NonGripSettings& s, NonGripState& st, Line& line, Events& ev);
