// One run: start, the walk over the inputs with the line loop, and the end.
// The order of the stages is written here and nowhere else.
#include "engine/run_filter.h"

#include <charconv>

#include "console/console_services.h"
#include "console/help.h"
#include "engine/run_settings.h"
#include "options/counted_alloc.h"
#include "options/line_reader.h"
#include "output/input_list.h"
#include "output/routing.h"
#include "output/side_files.h"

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

// Everything the line loop works with during one run.
struct Run {
    RunSettings s;
    StageStates st;
    Counters c;
    Events ev;
    OutputRouting routing;
    HeaderState headers;
    InputList inputs;
    CurrentInput current;
    SideFiles sides;
    EnvState env;
    Line line;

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

enum class Step { NextPass, EndInput };

bool limit_in_force(const Run& r) { return r.s.loop.limit >= 0; }

// The output step for a surviving line.
Step output_step(Run& r) {
    const LoopSettings& L = r.s.loop;
    std::string_view text = r.line.text();
    const bool blank = is_blank_line(text);
    if (blank) {
        if ((L.y1 && !L.y0) || (L.y0 && r.last_was_blank)) {
            r.ev.raise(EventYank);
            return Step::NextPass;
        }
        r.last_was_blank = true;
    } else {
        r.last_was_blank = false;
    }

    bool reached = limit_in_force(r) && r.c.lines_written + 1 > L.limit;
    if (!reached) {
        ++r.c.lines_out;
        ++r.c.lines_out_file;
        bool write = true;
        if (!L.out_ranges.empty() &&
            range_test(L.out_ranges, L.out_per_file ? r.c.lines_out_file : r.c.lines_out) != 0)
            write = false;
        if (write) {
            if (r.routing.header_stream && !r.headers.output_since_header)
                before_output_line(r.routing, r.headers, r.current.name,
                                   r.current.stream != nullptr, r.current.is_stdin,
                                   r.from_command_line);
            write_output_line(*r.routing.decoration, *r.routing.output, text, r.s.format,
                              r.output_number(), r.sides.left, r.sides.right);
            ++r.c.lines_written;
        }
        if (blank && L.Y0) {
            out_write(*r.routing.output, "\n\n", 2);
            ++r.c.lines_written;
        }
    }
    if (limit_in_force(r) && (reached || r.c.lines_written >= L.limit)) {
        r.ev.raise(EventLimit);
        if (!L.limit_per_file) r.stop_run = true;
        return Step::EndInput;
    }
    return Step::NextPass;
}

// The stages, in their fixed order. Returns false when the line is dropped.
bool run_stages(Run& r) {
    RunSettings& s = r.s;
    StageStates& st = r.st;
    Line& line = r.line;
    Events& ev = r.ev;

    if (toggles_stage(s.toggles, st.toggles, line, ev) == Pass::Drop) return false;
    if (letters_stage(s.letters, st.letters, line, ev) == Pass::Drop) return false;
    if (words_stage(s.words, st.words, line, ev) == Pass::Drop) return false;
    if (delimiters_stage(s.delimiters, st.delimiters, line, ev) == Pass::Drop) return false;
    if (replace_stage(s.replace, st.replace, line, ev) == Pass::Drop) return false;
    if (grip_stage(s.grip, st.grip, line, ev) == Pass::Drop) return false;
    if (mask_filter_stage(s.mask, st.mask, line, ev) == Pass::Drop) return false;
    if (tabs_stage(s.tabs, st.tabs, line, ev) == Pass::Drop) return false;
    if (trim_stage(s.trim, st.trim, line, ev) == Pass::Drop) return false;
    if (s.loop.Y1 && line.text().find('\n') != std::string_view::npos) {
        for (char& ch : line.edit())
            if (ch == '\n') ch = ' ';
        ev.raise(EventNewlines);
    }
    if (absorb_stage(s.absorb, st.absorb, line, ev) == Pass::Drop) return false;
    if (letter_case_stage(s.letter_case, st.letter_case, line, ev) == Pass::Drop) return false;
    if (prefix_chars_stage(s.prefix_chars, st.prefix_chars, line, ev) == Pass::Drop) return false;
    bool delete_line = nongrip_stage(s.nongrip, st.nongrip, line, ev) == Pass::Drop;
    if (s.env.active) {
        if (!env_edit_line(s.env, r.env, line.text(), *r.routing.output)) r.env_failed = true;
        return false;
    }
    if (delete_line) {
        ev.raise(EventNonGrip);
        return false;
    }
    return true;
}

// The line loop over the current input.
void line_loop(Run& r) {
    const LoopSettings& L = r.s.loop;
    for (;;) {
        if (r.commands_done) {
            r.commands_done = false;
            end_command_lines(r.routing, r.headers, r.current.name, r.current.stream != nullptr,
                              r.current.is_stdin);
        }
        bool present = true;
        r.from_command_line = false;
        if (r.command_cursor >= L.command_lines.size() && L.commands_only) {
            r.stop_run = true;
            return;
        }
        if (r.command_cursor < L.command_lines.size()) {
            r.line.reset(L.command_lines[r.command_cursor++]);
            r.from_command_line = true;
            if (r.command_cursor == L.command_lines.size()) r.commands_done = true;
        } else {
            if (!r.current.stream || r.inputs.stdin_suppressed) return;
            std::string_view v;
            present = read_line(*r.current.stream, v);
            r.line.reset(present ? v : std::string_view());
            if (r.sides.active) read_side_lines(r.sides);
        }

        if (present && !r.line.empty()) {
            ++r.c.lines_in;
            ++r.c.lines_in_file;
        }
        int range = 0;
        if (!L.in_ranges.empty())
            range = range_test(L.in_ranges, L.in_per_file ? r.c.lines_in_file : r.c.lines_in);
        if (range == 2) {
            if (!L.in_per_file) r.stop_run = true;
            return;
        }
        if (!present) return;
        if (range == 1) continue;
        r.line_accepted = true;

        if (!run_stages(r)) continue;
        if (output_step(r) == Step::EndInput) return;
    }
}

// The walk over the inputs.
void walk_inputs(Run& r) {
    const LoopSettings& L = r.s.loop;
    bool first_entry = true;
    while (!r.inputs.names.empty() && !r.stop_run) {
        if (L.limit_per_file && !first_entry) r.c.lines_written = 0;
        first_entry = false;
        r.c.lines_in_file = 0;
        r.c.lines_out_file = 0;

        OpenResult opened = open_input(r.inputs, r.current, r.routing, r.ev);
        if (opened == OpenResult::Replaced) continue;

        if (limit_in_force(r) && L.limit == 0) {
            if (!r.current.is_stdin) {
                std::string_view v;
                if (!r.current.stream || !read_line(*r.current.stream, v)) r.ev.raise(EventEmpty);
            }
            close_input(r.current);
            if (!L.limit_per_file) return;
        }

        begin_input(r.routing, r.headers, r.current.name, r.current.stream != nullptr,
                    r.current.is_stdin, r.command_cursor < L.command_lines.size(),
                    r.inputs.stdin_suppressed);
        line_loop(r);
        close_input(r.current);
    }
}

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
bool start_run(Run& r, const ArgList& args, std::size_t option_count, const OptList& shorthand) {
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

    r.ev = read_events(lists);
    r.s.outcome = read_outcome_settings(lists);
    r.s.memory_report = has_letter_number(lists.numbers, 'X', 99);
    r.s.loop = read_loop_settings(lists);
    r.s.format = read_output_format(lists);
    r.s.screen = read_screen_settings(lists);
    r.s.env = read_env_settings(lists);

    r.inputs = build_input_list(lists, shorthand);
    open_output_routing(r.routing, lists, shorthand);

    install_break_handler(r.s.screen);
    perform_screen_actions(r.s.screen);
    prepare_env(r.s.env, r.env);

    r.s.toggles = read_toggles_settings(lists);
    r.s.letters = read_letters_settings(lists);
    r.s.words = read_words_settings(lists);
    r.s.delimiters = read_delimiters_settings(lists);
    r.s.replace = read_replace_settings(lists);
    r.s.grip = read_grip_settings(lists);
    r.s.mask = read_mask_filter_settings(lists);
    r.s.tabs = read_tabs_settings(lists);
    r.s.trim = read_trim_settings(lists);
    r.s.absorb = read_absorb_settings(lists);
    r.s.letter_case = read_letter_case_settings(lists);
    r.s.prefix_chars = read_prefix_chars_settings(lists);
    r.s.nongrip = read_nongrip_settings(lists);
    open_side_files(r.sides, lists, shorthand);
    return true;
}

RunResult run_body(const ArgList& args, const OptList& shorthand) {
    RunResult result;
    std::size_t option_count = count_option_strings(args);
    if (help_requested(args, option_count)) {
        show_help(args, option_count);
        return result;
    }
    Run r;
    if (!start_run(r, args, option_count, shorthand)) return result;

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
    finish_env(r.s.env, r.env);
    if (r.env_failed) {
        if (!r.routing.warnings_off) out_write(standard_error(), "\nLack of environment space!\a\n");
        r.ev.raise(EventEnvSpace);
    }
    result.outcome = r.ev.outcome;
    result.memory_report = r.s.memory_report;
    result.has_forced = r.s.outcome.has_forced;
    result.forced = r.s.outcome.forced;
    return result;
}

}  // namespace

int16_t run_filter(const ArgList& args, const OptList& shorthand) {
    const long start_count = alloc_count();
    RunResult r = run_body(args, shorthand);  // everything of the run is released here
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
    return outcome;
}
