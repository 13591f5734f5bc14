// Command files of -<: every non-blank line is a command line of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "options/arglist.h"
#include "options/option_store.h"

struct CommandFileResult {
    std::size_t last_index = 0;  // L: the last argument holding a -<; 0 when none
    bool ran = false;            // at least one run was performed
    int16_t outcome = 0;         // the last run's outcome
};

// Performs the leading run and the runs of every command-file line.
CommandFileResult run_command_files(const ArgList& args, const OptList& shorthand);

// Tokens of one command line, with the quoting rules of command files.
std::vector<std::string> tokenize_command_line(const std::string& text);
