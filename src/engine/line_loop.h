// The walk over a run's inputs and the line loop: where each line comes
// from, the input range, the stages in their order, and the output step
// with its limit, output range and blank-line handling.
#pragma once

#include "engine/run.h"

// Walks the inputs until the list is empty or the run is stopped.
void walk_inputs(Run& r);
