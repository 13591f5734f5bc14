// Stage: trim blanks (-T1 leading, -T2 trailing, -T0 or both: both ends).
// A run of newlines at the very end of the line stays.
#pragma once
#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"
#include "text/blanks.h"

struct TrimSettings {
    bool active = false;  // some -T0, -T1 or -T2
    TrimMode mode = TrimMode::None;
};

struct TrimState {};

TrimSettings read_trim_settings(const OptionLists& lists);

// Event 10 when blanks were removed; never drops the line.
Pass trim_stage(const TrimSettings& s, TrimState& st, Line& line, Events& ev);

using TrimStage = StageOf<TrimSettings, TrimState, read_trim_settings, trim_stage>;
