// The walk over a run's inputs and the line loop: where each line comes
// from, the input range, the stages in their order, and the output step
// with its limit, output range and blank-line handling. The run (run_filter)
// builds the record below at its start and hands it to walk_inputs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/fast_path.h"
#include "engine/line_stages.h"
#include "engine/run_settings.h"
#include "env/env_edit.h"
#include "inputs/input_list.h"
#include "inputs/side_files.h"
#include "output/routing.h"
#include "text/events.h"
#include "text/line.h"

// Everything the line loop works with during one run.
struct Run {
    RunSettings s;
    LineStages::States st;
    Counters c;
    Events ev;
    OutputRouting routing;
    HeaderState headers;
    InputList inputs;
    CurrentInput current;
    SideFiles sides;
    EnvState env;
    Line line;
    FastPath fast;

    std::size_t command_cursor = 0;
    bool commands_done = false;
    bool stop_run = false;
    bool line_accepted = false;
    bool last_was_blank = false;
    bool env_failed = false;
    bool from_command_line = false;

    int32_t in_count() const { return s.loop.in_per_file ? c.lines_in_file : c.lines_in; }

    int32_t output_number() const {
        const OutputFormat& f = s.format;
        if (f.numbering == NumberingMode::InputLines) return f.number_base + in_count();
        return f.number_base + c.lines_written + 1;
    }
};

inline bool limit_in_force(const Run& r) { return r.s.loop.limit >= 0; }

// Walks the inputs until the list is empty or the run is stopped.
void walk_inputs(Run& r);
