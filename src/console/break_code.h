// The break exit code: one value for the whole invocation, 0 at the start,
// replaced by the fifth -& value of every run that gives five or more; later
// runs keep it unless they give their own. The break routine ends the
// process with it as exit status; with 0 it ends the process by the break's
// own signal instead, so that no interrupted run reports success.
#pragma once
#include <cstdint>

#include "console/screen.h"

// Break checking on, the break routine installed; the run's break exit code
// replaces the process-wide one when the run gives one. A run does this
// before anything that can wait (its input list, its output file), so a
// break there ends the process with the run's own code.
void install_break_handler(const ScreenSettings& s);
// The same once when the process starts, with the break exit code still 0:
// a break before the first run (a command file that waits to open) ends
// the process through the break routine too.
void start_break_handling();

// The exit code a break ends the process with (0 until a run gives one).
int16_t break_exit_code();
