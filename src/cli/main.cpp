/*
 * Runs the whole invocation and ends the process with its status.
 */
#include "cli/invocation.h"
#include "io/process_end.h"

int main(int argc, char** argv, char** envp) { end_process(vorel_main(argc, argv, envp)); }
