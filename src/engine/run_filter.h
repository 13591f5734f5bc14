// One run of the filter over one argument list.
#pragma once
#include <cstdint>

#include "text/events.h"
#include "text/line.h"
#include "engine/run_settings.h"
#include "options/arglist.h"
#include "options/option_store.h"

// Runs the filter and returns the run's outcome. `shorthand` is the
// process-wide list of VORELFILES names.
int16_t run_filter(const ArgList& args, const OptList& shorthand);

// What the line stages make of a line.
enum class StageVerdict {
    Keep,     // it goes on to the output step
    Drop,     // a stage before the non-grip step dropped it
    NonGrip,  // it holds a non-grip string (the loop deletes it)
};

// The line stages in their fixed order, from the toggles to the non-grip
// step: the one place that order is written. The loop runs it on every
// line; the fuzz target runs the same chain.
StageVerdict run_line_stages(const RunSettings& s, StageStates& st, Line& line, Events& ev);
