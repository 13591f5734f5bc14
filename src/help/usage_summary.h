// The summary of `vorel --help`: what a newcomer needs first (the usage,
// the options to start with, the order of the stages, the exit status rule)
// and where to read on. The help screens of -h and -H stay the reference.
#pragma once
#include "io/out_stream.h"

void write_usage_summary(OutStream& out);
