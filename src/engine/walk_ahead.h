// Whether a run's walk reads files ahead of their turn on other threads
// (io/read_ahead.h), and the pool's life. The run's own thread stays the
// only one that runs the stages, counts, numbers and writes, in the walk's
// order: the workers only open and read small regular files that the walk
// is about to reach. So what a run writes is the same with any number of
// threads. A run reads ahead only where opening a file ahead cannot show:
// never when it can stop before the end of its inputs (-N over all
// inputs, an input range over all inputs, -:0 lines alone), never when it
// rewrites a file in place, and, to keep them as they were, never with
// side files (-u, -U) or environment editing (-=).
#pragma once

#include "engine/run.h"

// The pool of a walk: started once the walk has opened a few files (a
// short run never pays for threads), stopped at its end.
struct WalkAhead {
    Run& r;
    int workers = 0;      // 0: the run reads every file at its turn
    int entries_seen = 0;  // entries of the list the walk took so far
    explicit WalkAhead(Run& run);
    ~WalkAhead();
    WalkAhead(const WalkAhead&) = delete;
    WalkAhead& operator=(const WalkAhead&) = delete;
};

// Before the walk opens its next input: starts the pool when it is due and
// hands the files ahead to it.
void walk_ahead_step(WalkAhead& w);

// The workers a run may have beside its own thread: VORELJOBS (or the
// processors) less one, or 0 when the run reads every file at its turn.
int walk_ahead_workers(const Run& r, const char* jobs_setting);
