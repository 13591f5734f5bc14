// The fast paths of the line loop. A fast path takes lines from the input's
// buffer many at a time where the stages provably have nothing to do with
// most of them (chosen once per run, see choose_fast_path). It keeps every
// counter and event exact and leaves any line it cannot be sure of to the
// ordinary pass of the loop.
#pragma once
#include "engine/run.h"

// Which fast path the run can take, once its settings are read and its
// side files opened. The stages it cannot stand in for are found by asking
// the stage list which are active, so a stage added to the list is never
// passed over.
FastPath choose_fast_path(const Run& r);

// Takes what the run's fast path can from the current input; the loop
// reads the next line itself afterwards.
void fast_forward(Run& r);
