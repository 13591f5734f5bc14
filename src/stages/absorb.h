// Stage: absorb blanks (-a): every run of blanks (spaces and tabs) becomes
// one space, leading and trailing runs included.
#pragma once
#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

struct AbsorbSettings {
    bool active = false;  // -a
};

struct AbsorbState {};

AbsorbSettings read_absorb_settings(const OptionLists& lists);

// Event 12 when the line changed; never drops the line.
Pass absorb_stage(const AbsorbSettings& s, AbsorbState& st, Line& line, Events& ev);

using AbsorbStage = StageOf<AbsorbSettings, AbsorbState, read_absorb_settings, absorb_stage>;
