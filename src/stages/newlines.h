// Stage: newlines to blanks (-Y1, and -Y0 which implies it): every newline
// character of the line becomes a space, so the lines written run on into
// one another. The loop's output step does the rest of -Y0 (paragraphs).
#pragma once
#include "options/option_store.h"
#include "stages/stage.h"
#include "stages/events.h"
#include "stages/line.h"

struct NewlinesSettings {
    bool active = false;  // -Y1 or -Y0
};

struct NewlinesState {};

NewlinesSettings read_newlines_settings(const OptionLists& lists);

// Event 11 when at least one newline was replaced; never drops the line.
Pass newlines_stage(const NewlinesSettings& s, NewlinesState& st, Line& line, Events& ev);

using NewlinesStage = StageOf<NewlinesSettings, NewlinesState, read_newlines_settings, newlines_stage>;
