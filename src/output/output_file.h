// The -^ file of a run. A regular file that the run also reads (as an input,
// standard input or a side file, or the process as a command file) and
// writes without -+1 is edited in place:
// the run reads it as it stood before the run, and its output replaces it
// at the end of the run (see io/replace_file.h). Any other -^ file is opened
// plainly, emptied or appended to.
#pragma once
#include <string>

#include "inputs/input_list.h"
#include "io/out_stream.h"
#include "options/option_store.h"

// What the run reads, as far as its -^ file is concerned.
struct RunReads {
    const InputList& inputs;
    const OptionLists& lists;   // for the side files
    const OptList& shorthand;
};

// How the -^ file opened, or why not.
struct OutputFileOpen {
    bool replacing = false;  // the output goes to a replacement that finish_output puts in place
    bool created = false;    // the file did not exist before: the run made it
    int error = 0;           // why it could not be opened
};

// Opens `name` for the run's output; false when it cannot be written (the
// next -^ value is tried then). When no replacement can be made beside the
// file, the process ends with "vorel: NAME: REASON" before anything is
// written.
bool open_output_file(OutStream& out, const std::string& name, bool append, const RunReads& reads,
                      OutputFileOpen& how);
