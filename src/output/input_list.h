// The input list of a run: -f names and -F patterns, consumed from the front.
// An empty name stands for standard input.
#pragma once
#include <deque>
#include <string>

#include "engine/events.h"
#include "options/line_reader.h"
#include "options/option_store.h"
#include "output/routing.h"

struct InputList {
    std::deque<std::string> names;
    bool stdin_suppressed = false;
    bool walk_directories = false;
    bool any_patterns = false;
    OptList include_masks;   // -*
    OptList exclude_masks;   // -`
};

InputList build_input_list(const OptionLists& lists, const OptList& shorthand);

enum class OpenResult { StandardInput, OpenedFile, NoFile, Replaced };

// The input being processed.
struct CurrentInput {
    std::string name;            // upper-cased; empty for standard input
    TextInput file;              // the opened file, when there is one
    TextInput* stream = nullptr; // what lines are read from; null: no file
    bool is_stdin = false;
};

// Takes the front entry of the list and opens it. On Replaced the entry was
// a directory whose entries now stand at the front of the list.
OpenResult open_input(InputList& list, CurrentInput& current, const OutputRouting& routing,
                      Events& ev);
void close_input(CurrentInput& current);

// ASCII a-z to A-Z.
std::string upper_ascii(std::string_view s);
