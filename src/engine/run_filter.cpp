// One run: its start, the walk over the inputs (line_loop), and its end.
#include "engine/run_filter.h"

#include <charconv>

#include "console/break_code.h"
#include "console/tune.h"
#include "engine/fast_path.h"
#include "engine/line_loop.h"
#include "help/help.h"
#include "io/break_flag.h"
#include "io/counted_alloc.h"
#include "io/line_reader.h"
#include "terminal/console_services.h"

namespace {

// What outlives the body of the run: the result and what the report needs.
struct RunResult {
    int16_t outcome = 0;
    bool memory_report = false;
    bool has_key = false;
    int16_t key_result = 0;
    bool has_forced = false;
    int16_t forced = 0;
};

void write_end_strings(Run& r) {
    const OutputFormat& f = r.s.format;
    int32_t number = f.numbering == NumberingMode::InputLines
                         ? f.number_base + r.in_count()
                         : f.number_base + r.c.lines_written;
    write_option_strings(*r.routing.decoration, f.end_strings, number,
                         f.numbering != NumberingMode::Off);
}

void write_begin_strings(Run& r) {
    const OutputFormat& f = r.s.format;
    int32_t number = f.number_base + (f.numbering == NumberingMode::InputLines ? 0 : 1);
    write_option_strings(*r.routing.decoration, f.begin_strings, number,
                         f.numbering != NumberingMode::Off);
}

// Reads the settings that every part needs, in the order of the start of a
// run, and performs the start-of-run actions.
bool start_run(Run& r, const ArgList& args, std::size_t option_count, const OptList& shorthand,
               bool fast_allowed) {
    OptionLists lists = build_option_lists(args);

    for (int k = 19; k >= 10; --k)
        if (has_letter_number(lists.numbers, 'j', k)) {
            set_max_line_width(static_cast<int16_t>(2978 * (k - 9)));
            break;
        }
    r.s.key = read_key_settings(lists);
    if (has_letter(lists.flags, 'v')) {
        show_parameter_view(args, lists, shorthand);
        return false;
    }
    (void)option_count;
    // The break exit code first: listing the inputs and opening the output
    // can wait (a big folder, a FIFO), and a break there already ends the
    // process with this run's code.
    r.s.screen = read_screen_settings(lists);
    install_break_handler(r.s.screen);

    r.ev = read_events(lists);
    r.s.outcome = read_outcome_settings(lists);
    r.s.memory_report = has_letter_number(lists.numbers, 'X', 99);
    r.s.loop = read_loop_settings(lists);
    r.commands.lines = &r.s.loop.command_lines;
    r.s.format = read_output_format(lists);
    r.s.env = read_env_settings(lists);

    r.inputs = build_input_list(lists, shorthand);
    open_output_routing(r.routing, lists, shorthand, r.inputs);
    r.inputs.own_files = r.routing.own_files;

    perform_screen_actions(r.s.screen);
    prepare_env(r.s.env, r.env);

    r.s.stages = LineStages::read(lists);
    open_side_files(r.sides, lists, shorthand, &r.inputs.own_files, &r.routing.growing);
    if (fast_allowed) r.fast = choose_fast_path(r);
    return true;
}

RunResult run_body(const ArgList& args, const OptList& shorthand, bool fast_allowed) {
    RunResult result;
    std::size_t option_count = count_option_strings(args);
    if (help_requested(args, option_count)) {
        show_help(args, option_count);
        return result;
    }
    Run r;
    if (!start_run(r, args, option_count, shorthand, fast_allowed)) return result;

    write_begin_strings(r);
    write_program_path(r.routing);
    play_tune(r.s.screen);
    if (r.s.key.active) {
        result.has_key = true;
        result.key_result = key_exit_code(r.s.key, r.routing);
    }

    walk_inputs(r);

    write_end_strings(r);
    if (!(limit_in_force(r) && r.s.loop.limit == 0) && !r.line_accepted) r.ev.raise(EventEmpty);
    finish_output(r.routing);
    apply_line_count(r.s.outcome, r.ev, r.c.lines_written, r.in_count());
    close_side_files(r.sides);
    // A store that refuses the changes, or a user boundary that keeps them
    // from the shell, is a failed edit too; its own message is written then.
    const EnvOutcome kept = finish_env(r.s.env, r.env);
    if (kept.no_room) r.env_failed = true;
    if (r.env_failed && !r.routing.warnings_off)
        out_write(standard_error(), "\nLack of environment space!\a\n");
    if (r.env_failed || kept.failed) r.ev.raise(EventEnvSpace);
    result.outcome = r.ev.outcome;
    result.memory_report = r.s.memory_report;
    result.has_forced = r.s.outcome.has_forced;
    result.forced = r.s.outcome.forced;
    return result;
}

// The run and its outcome: the key result of -$, the memory report of -X99,
// then -. in that order.
int16_t whole_run(const ArgList& args, const OptList& shorthand, bool fast_allowed) {
    const long start_count = alloc_count();
    RunResult r = run_body(args, shorthand, fast_allowed);  // everything of the run is released here
    int16_t outcome = r.outcome;
    if (r.has_key) outcome = r.key_result;
    if (r.memory_report) {
        char msg[64] = "\nMemory get/free level=";
        char* p = msg + 23;
        p = std::to_chars(p, msg + sizeof msg - 2, static_cast<int16_t>(alloc_count() - start_count)).ptr;
        *p++ = '\n';
        out_write(standard_error(), msg, static_cast<std::size_t>(p - msg));
    }
    if (r.has_forced) outcome = r.forced;
    flush_all_streams();
    // A break during the run's last steps (which may not read or write any
    // more) ends the process with the break code all the same.
    check_break();
    return outcome;
}

}  // namespace

int16_t run_filter(const ArgList& args, const OptList& shorthand) {
    return whole_run(args, shorthand, true);
}

int16_t run_filter_without_fast_path(const ArgList& args, const OptList& shorthand) {
    return whole_run(args, shorthand, false);
}
