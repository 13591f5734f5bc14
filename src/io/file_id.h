// The identity of a file (platform/file_identity.h), and a file that a run
// writes as it goes.
#pragma once
#include <cstdint>

#include "platform/file_identity.h"

// A file that a run writes as it goes, with its size before the run wrote
// anything: what the run itself reads of it ends there.
struct GrowingFile {
    FileId id;
    int64_t size_before = 0;
};
