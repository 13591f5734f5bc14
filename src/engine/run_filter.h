// One run of the filter over one argument list.
#pragma once
#include <cstdint>

#include "options/arglist.h"
#include "options/option_store.h"

// Runs the filter and returns the run's outcome. `shorthand` is the
// process-wide list of VORELFILES names.
int16_t run_filter(const ArgList& args, const OptList& shorthand);
