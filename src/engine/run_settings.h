// The settings of a run, read once from the option store at its start, and
// the state that changes as the run proceeds. Nothing in the line loop reads
// the option store.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "env/env_edit.h"
#include "console/key_read.h"
#include "console/screen.h"
#include "engine/line_stages.h"
#include "engine/outcome.h"
#include "options/option_store.h"
#include "output/composer.h"

// The loop's own settings: -:, -c, ranges, limit and blank lines.
struct LoopSettings {
    std::vector<std::string> command_lines;
    bool commands_only = false;     // -c
    RangeList in_ranges;
    bool in_per_file = false;
    RangeList out_ranges;
    bool out_per_file = false;
    int limit = -1;                 // -N; -1: no limit
    bool limit_per_file = false;
    bool y0 = false, y1 = false;    // yank repeated / all blank lines
    bool Y0 = false;                // paragraphs (the newlines stage does the rest)
};

LoopSettings read_loop_settings(const OptionLists& lists);

struct RunSettings {
    LoopSettings loop;
    OutputFormat format;
    OutcomeSettings outcome;
    bool memory_report = false;     // -X99
    KeyReadSettings key;
    ScreenSettings screen;
    EnvSettings env;

    LineStages::Settings stages;  // the line stages, in their order
};

struct Counters {
    int32_t lines_in = 0;
    int32_t lines_in_file = 0;
    int32_t lines_out = 0;
    int32_t lines_out_file = 0;
    int32_t lines_written = 0;
};
