/*
 * Runs every input of a run through the line stages to the output. walk_inputs opens each entry in
 * turn, resets the per-file counters, reports the name and handles a limit of zero. It then hands
 * the input to line_loop. line_loop takes the -: command lines first, then lets the fast path skip
 * buffered lines, then reads lines itself. Each line goes through the input range, run_stages and
 * output_step. The shared counters in r.c and the stop_run flag carry state between them, and
 * stop_run ends the walk.
 */
#include "engine/line_loop.h"

#include <string_view>

#include "engine/fast_path.h"
#include "engine/output_sink.h"
#include "engine/terminal_hint.h"
#include "engine/walk_ahead.h"
#include "inputs/open_failure.h"
#include "io/break_flag.h"
#include "io/line_reader.h"

namespace {

enum class Step { NextPass, EndInput };

// The output step for a surviving line.
Step output_step(Run& r) {
    const LoopSettings& L = r.s.loop;
    std::string_view text = r.line.text();
    const bool blank = is_blank_line(text);
    if (blank) {
        // With y1 alone, every blank line is dropped. With y0, a blank line that follows another
        // blank line is dropped, so three blank lines come out as one. A dropped line leaves
        // last_was_blank set.
        if ((L.y1 && !L.y0) || (L.y0 && r.last_was_blank)) {
            r.ev.raise(EventYank);
            return Step::NextPass;
        }
        r.last_was_blank = true;
    } else {
        r.last_was_blank = false;
    }

    // A line is "reached" when writing it would pass the limit. For example, with a limit of 10
    // and 10 lines already written, the next line is not written and the input ends.
    bool reached = limit_in_force(r) && r.c.lines_written + 1 > L.limit;
    if (!reached) {
        count_lines_out(r.c, 1);
        bool write = true;
        // lines_out counts every line that gets here, even one the output range keeps from being
        // written. A nonzero range_test result means the line is outside the range.
        if (!L.out_ranges.empty() &&
            range_test(L.out_ranges, L.out_per_file ? r.c.lines_out_file : r.c.lines_out) != 0)
            write = false;
        if (write) sink_line(r, text);
        // Y0 writes an extra pair of newlines after a written or range-skipped blank line. It
        // counts as one written line, so it also moves toward the limit.
        if (blank && L.Y0) {
            out_write(*r.routing.output, "\n\n", 2);
            count_lines_written(r.c, 1);
        }
    }
    // The input ends as soon as the limit line is written, so no further line is read.
    if (limit_in_force(r) && (reached || r.c.lines_written >= L.limit)) {
        r.ev.raise(EventLimit);
        // A per-file limit ends only this input; walk_inputs resets lines_written for the next
        // one.
        if (!L.limit_per_file) r.stop_run = true;
        return Step::EndInput;
    }
    return Step::NextPass;
}

// The stages, then the line's own steps after them: an environment command,
// or the non-grip deletion. Returns false when the line is not written.
bool run_stages(Run& r) {
    const StageVerdict v = run_line_stages(r.s.stages, r.st, r.line, r.ev);
    if (v == StageVerdict::Drop) return false;
    // Under -=, every line that is not dropped goes to the environment editor, including one
    // holding a non-grip string, and none reaches the output step. A failure is recorded in
    // env_failed.
    if (r.s.env.active) {
        if (!env_edit_line(r.s.env, r.env, r.line.text(), *r.routing.output)) r.env_failed = true;
        return false;
    }
    if (v == StageVerdict::NonGrip) {
        r.ev.raise(EventNonGrip);
        return false;
    }
    return true;
}

// The line loop over the current input.
void line_loop(Run& r) {
    const LoopSettings& L = r.s.loop;
    for (;;) {
        // Lines may come from a buffer without any read or write for a
        // while (a run that drops most of them).
        check_break();
        // take() sets just_ended when it gives out the last command line. end_command_lines
        // therefore runs at the start of the next pass, before the input's first line.
        if (r.commands.just_ended) {
            r.commands.just_ended = false;
            end_command_lines(r.routing, r.headers, r.current);
        }
        bool present = true;
        r.from_command_line = false;
        // With commands_only, the whole run stops once the command lines are used up, and no input
        // is read.
        if (!r.commands.pending() && L.commands_only) {
            r.stop_run = true;
            return;
        }
        if (r.commands.pending()) {
            r.line.reset(r.commands.take());
            r.from_command_line = true;
        } else {
            if (!r.current.stream || r.inputs.stdin_suppressed) return;
            // fast_forward uses up the buffered lines it can handle. The read_line below gets the
            // first line it left.
            if (r.fast.kind != FastKind::None) fast_forward(r);
            std::string_view v;
            present = read_line(*r.current.stream, v);
            r.line.reset(present ? v : std::string_view());
            if (r.sides.active) read_side_lines(r.sides);
        }

        // Only a line that is present and not empty adds to the input counts.
        if (present && !r.line.empty()) count_lines_in(r.c, 1);
        int range = 0;
        if (!L.in_ranges.empty())
            range = range_test(L.in_ranges, L.in_per_file ? r.c.lines_in_file : r.c.lines_in);
        // A result of 2 means the line is past the range. That ends this input, and ends the whole
        // run unless the range counts per file.
        if (range == 2) {
            if (!L.in_per_file) r.stop_run = true;
            return;
        }
        if (!present) return;
        // A result of 1 skips the line but keeps the loop going.
        if (range == 1) continue;
        r.line_accepted = true;

        if (!run_stages(r)) continue;
        if (output_step(r) == Step::EndInput) return;
    }
}

}  // namespace

void walk_inputs(Run& r) {
    const LoopSettings& L = r.s.loop;
    bool first_entry = true;
    WalkAhead ahead(r);
    while (!r.inputs.names.empty() && !r.stop_run) {
        // A walk may pass many entries that open no input.
        check_break();
        // From the second entry on, a per-file limit starts each input from zero written lines.
        if (L.limit_per_file && !first_entry) r.c.lines_written = 0;
        first_entry = false;
        r.c.lines_in_file = 0;
        r.c.lines_out_file = 0;

        walk_ahead_step(ahead);
        OpenResult opened = open_input(r.inputs, r.current, r.ev);
        if (opened == OpenResult::NoFile && r.current.open_error != 0 && !r.routing.warnings_off)
            tell_open_failure(r.current.given_name, r.current.open_error);
        if (r.current.name_tested) {
            const bool is_open = r.current.stream == &r.current.file;
            if (is_open) stop_at_own_output(r.routing, r.current.file);
            report_name(r.routing, r.current.name, is_open);
        }
        if (opened == OpenResult::StandardInput && !r.inputs.stdin_suppressed)
            stop_at_own_output(r.routing, *r.current.stream);
        // A replaced entry goes straight to the next entry, without the line loop and without
        // close_input.
        if (opened == OpenResult::Replaced) continue;

        // A limit of zero writes nothing. A file input is probed for one line so that an empty one
        // raises EventEmpty. Without a per-file limit the walk ends here.
        if (limit_in_force(r) && L.limit == 0) {
            if (!r.current.is_stdin) {
                std::string_view v;
                if (!r.current.stream || !read_line(*r.current.stream, v)) r.ev.raise(EventEmpty);
            }
            close_input(r.current);
            if (!L.limit_per_file) return;
        }

        if (r.current.is_stdin) hint_terminal_input(r);
        begin_input(r.routing, r.headers, r.current, r.commands.pending(), r.inputs.stdin_suppressed);
        line_loop(r);
        close_input(r.current);
    }
}
