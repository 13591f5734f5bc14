// Stage: tabs to blanks: -t0.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct TabsSettings {
    bool active = false;
};

struct TabsState {};

TabsSettings read_tabs_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass tabs_stage(const TabsSettings& s, TabsState& st, Line& line, Events& ev);
