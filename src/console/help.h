// Help screens and the parameter view.
#pragma once
#include <cstddef>

#include "options/arglist.h"
#include "options/option_store.h"

// True when the run asks for help: an option string carries h or H, or no
// option string carries h, H or '@' and some argument is a bare help word.
bool help_requested(const ArgList& args, std::size_t option_count);
// Writes the help text that the arguments ask for to standard output.
void show_help(const ArgList& args, std::size_t option_count);
// Writes the parameter view of -v to standard output.
void show_parameter_view(const ArgList& args, const OptionLists& lists,
                         const OptList& shorthand);
