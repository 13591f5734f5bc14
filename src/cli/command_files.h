// Command files of -<: every non-blank line of such a file is a command line
// of its own. Only the process's own arguments are searched for -<; the runs
// themselves ignore the letter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "options/arglist.h"
#include "options/option_store.h"

struct CommandFileResult {
    std::size_t last_index = 0;  // L: the last argument holding a -<; 0 when none
    bool ran = false;            // at least one run was performed
    int16_t outcome = 0;         // the last run's outcome
};

// Performs the leading run (the arguments up to the last -< when the first
// -< is not entry 1) and the runs of every command-file line, in the order of
// the -< values. The arguments behind L are left to the caller.
CommandFileResult run_command_files(const ArgList& args, const OptList& shorthand);

// Tokens of one command line: blanks separate tokens, double quotes enclose
// blanks, backslash-quote is a literal quote. More than 32767 tokens is fatal
// ("\nCMD too long.", status 1).
std::vector<std::string> tokenize_command_line(std::string_view text);
