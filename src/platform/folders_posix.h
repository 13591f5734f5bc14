// For the tests of the POSIX listing: what reads a listing's next entry
// (null: readdir), so that a listing can fail part way.
#pragma once
#include <dirent.h>

using ReadEntry = dirent* (*)(DIR*);
void set_read_entry(ReadEntry read);
