// Stage: tabs to blanks (-t0): every tab becomes one space; no tab stops.
#pragma once
#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

struct TabsSettings {
    bool active = false;  // -t0
};

struct TabsState {};

TabsSettings read_tabs_settings(const OptionLists& lists);

// Event 9 when a tab was replaced; never drops the line.
Pass tabs_stage(const TabsSettings& s, TabsState& st, Line& line, Events& ev);

using TabsStage = StageOf<TabsSettings, TabsState, read_tabs_settings, tabs_stage>;
