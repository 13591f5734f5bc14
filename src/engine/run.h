// One run's record: its settings, the state of its stages, its counters,
// events, streams and inputs. run_filter builds it at the start of the run
// and owns it; the walk over the inputs (line_loop) and the fast path work
// on it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/command_lines.h"
#include "engine/fast_plan.h"
#include "engine/line_stages.h"
#include "engine/run_settings.h"
#include "env/env_edit.h"
#include "inputs/input_list.h"
#include "inputs/side_files.h"
#include "output/headers.h"
#include "output/routing.h"
#include "stages/events.h"
#include "stages/line.h"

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

    CommandLineSource commands;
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

// The header of the current input is due before the next line written.
inline bool header_due(const Run& r) { return header_due(r.routing, r.headers); }

// The counters, kept by the line loop and the fast path alike: lines read
// that count as input, lines that reached the output range test, and lines
// written.
inline void count_lines_in(Counters& c, int32_t n) {
    c.lines_in += n;
    c.lines_in_file += n;
}
inline void count_lines_out(Counters& c, int32_t n) {
    c.lines_out += n;
    c.lines_out_file += n;
}
inline void count_lines_written(Counters& c, int32_t n) { c.lines_written += n; }
