// Which searches ignore case (-C0..-C3), read once for the stages that
// search: the non-grip test, the delimiters and the mask.
#pragma once

#include "options/option_store.h"

// The no-case codes -C0..-C3: which searches ignore case.
struct NoCase {
    bool nongrip = false;     // -C1: the -~ values and plain strings
    bool delimiters = false;  // -C2: the -d / -D delimiters
    bool mask = false;        // -C3: the -m mask strings
};

NoCase read_no_case(const OptionLists& lists);
