// Files the process reads across its runs: its command files, opened before
// any run. A run that writes one of them (as its -^ file, without -+1)
// rewrites it in place, as it does a file it reads itself, so that the
// command file goes on with the lines it had when it was opened.
#pragma once
#include "io/file_id.h"

void add_process_read(const FileId& id);
bool process_reads(const FileId& id);
