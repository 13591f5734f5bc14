// The process entry: the VORELFILES shorthand list, command files, segments
// cut at -; and the runs they call for.
#pragma once
#include <cstdint>

#include "options/arglist.h"
#include "options/option_store.h"

// Pieces of the first "VORELFILES=" entry of the environment.
OptList build_shorthand_list(char** envp);

// Cuts the argument list into segments after every option string that holds
// ';' and runs each; returns the last run's outcome.
int16_t run_segments(const ArgList& args, const OptList& shorthand);

// The whole invocation; returns the exit status (low 8 bits of the outcome).
// Output may still be buffered: the caller ends the process with
// end_process (io/process_end.h), which flushes it.
int vorel_main(int argc, char** argv, char** envp);
