// Help screens (-h, -H, -hH and the bare help words) and the parameter view
// of -v. Both are decided at the start of a run, before any input is opened,
// and both end the run with outcome 0.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "options/arglist.h"
#include "options/option_store.h"
#include "io/out_stream.h"

// Help level of a run: 0 none, 1 simple (-h and the bare help words),
// 2 detailed (-H); `h` tells whether an option string carries the letter h.
struct HelpRequest {
    int level = 0;
    bool h = false;
};

HelpRequest help_level(const ArgList& args, std::size_t option_count);

// True when the run asks for help.
bool help_requested(const ArgList& args, std::size_t option_count);

// The program name shown by the help: argument 0 after its last "/" or "\",
// cut before its last ".", a-z upper-cased; VOREL when there is no separator.
std::string help_program_name(std::string_view arg0);

// Writes the manual message (h with level 2) or the help texts of the level.
void write_help(OutStream& out, HelpRequest request, std::string_view name);
// Writes the help text that the arguments ask for to standard output.
void show_help(const ArgList& args, std::size_t option_count);

// Writes the view of the run's arguments, the shorthand list and the width.
void write_parameter_view(OutStream& out, const ArgList& args, std::size_t option_count,
                          const OptList& shorthand, long width);
// Writes the parameter view of -v to standard output.
void show_parameter_view(const ArgList& args, const OptionLists& lists,
                         const OptList& shorthand);

// The Linux conventions outside the option letters: "--help" or "--version"
// as the only argument writes the detailed help or the version to standard
// output. Returns true when it did (the process then ends with status 0).
bool show_long_option(const ArgList& args);
