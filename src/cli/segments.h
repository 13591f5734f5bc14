// The segments of an argument list: cut after every option string that
// holds ';', each run on its own.
#pragma once
#include <cstdint>

#include "options/arglist.h"
#include "options/option_store.h"

// Cuts the argument list into segments and runs each; returns the last
// run's outcome.
int16_t run_segments(const ArgList& args, const OptList& shorthand);
