// Side files of -u (left) and -U (right): read in step with the input, one
// line for every input read.
#pragma once
#include <string>
#include <string_view>

#include "options/option_store.h"

struct SideFiles {
    bool active = false;
    std::string left;    // the current left and right side lines
    std::string right;
};

void open_side_files(SideFiles& s, const OptionLists& lists, const OptList& shorthand);
// Releases the side lines and reads the next ones.
void read_side_lines(SideFiles& s);
void close_side_files(SideFiles& s);
