// One run of the filter over one argument list.
#pragma once
#include <cstdint>

#include "options/arglist.h"
#include "options/option_store.h"

// Runs the filter and returns the run's outcome. `shorthand` is the
// process-wide list of VORELFILES names.
int16_t run_filter(const ArgList& args, const OptList& shorthand);

// The same run with the fast paths of the line loop off, so that every line
// takes the ordinary pass. The program never calls it; tests hold its
// results against run_filter's on the same arguments.
int16_t run_filter_without_fast_path(const ArgList& args, const OptList& shorthand);
