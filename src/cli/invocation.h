// The process entry: the VORELFILES shorthand list, then the command files
// (cli/command_files.h) and the segments (cli/segments.h) with the runs they
// call for.
#pragma once
#include <cstdint>

#include "options/arglist.h"
#include "options/option_store.h"

// Pieces of the first "VORELFILES=" entry of the environment.
OptList build_shorthand_list(char** envp);

// The whole invocation; returns the exit status (low 8 bits of the outcome).
// Output may still be buffered: the caller ends the process with
// end_process (io/process_end.h), which flushes it.
int vorel_main(int argc, char** argv, char** envp);
