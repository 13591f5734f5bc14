// One run: start, the walk over the inputs with the line loop, and the end.
// The order of the stages is written here and nowhere else.
#include "engine/run_filter.h"

#include <charconv>
#include <cstring>

#include "terminal/console_services.h"
#include "help/help.h"
#include "text/block_scan.h"
#include "engine/run_settings.h"
#include "io/counted_alloc.h"
#include "io/line_reader.h"
#include "inputs/input_list.h"
#include "output/routing.h"
#include "inputs/side_files.h"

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

// A fast path takes lines from the input's buffer many at a time where the
// stages provably have nothing to do with most of them (chosen once per run,
// see choose_fast_path). It keeps every counter and event exact and leaves
// any line it cannot be sure of to the ordinary pass of the loop.
enum class FastKind {
    None,
    Copy,     // no stage but the case change: the lines are written as they come
    Grip,     // a line without `key` is dropped by the grip step
    NonGrip,  // the only stage; a line without `key` is written as it comes
};

struct FastPath {
    FastKind kind = FastKind::None;
    bool write_hits = false;   // Grip: a gripped line is written by the fast path too
    int case_change = 0;       // 1: -t1 upper case, 2: -t2 lower case
    std::string_view key;      // a string that every line the stage acts on holds
    bool fold = false;         // key compared with case ignored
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

// The line's own steps after the stages: an environment command, or the
// non-grip deletion. Returns false when the line is not written.
bool run_stages(Run& r) {
    const StageVerdict v = run_line_stages(r.s, r.st, r.line, r.ev);
    if (v == StageVerdict::Drop) return false;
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

// A string that every line a search for `strings` finds holds: the only one
// of any-mode, the longest of all-mode (every other one is then found in
// such a line as well). Empty when there is none.
std::string_view key_string(const std::vector<std::string>& strings, bool all_required) {
    if (!all_required) return strings.size() == 1 ? std::string_view(strings[0]) : std::string_view();
    std::string_view key;
    for (const std::string& t : strings)
        if (t.size() > key.size()) key = t;
    return key;
}

// The grip step's key, when its mode searches for plain strings.
std::string_view grip_key(const GripSettings& g) {
    if (g.mode != 1 && g.mode != 3) return {};
    return key_string(g.strings, g.all_required);
}

// Likewise for the non-grip test (an empty string is never found, so with
// one in all-mode no line is deleted and no key can stand for the test).
std::string_view nongrip_key(const NonGripSettings& n) {
    if (n.all_required)
        for (const std::string& t : n.strings)
            if (t.empty()) return {};
    return key_string(n.strings, n.all_required);
}

// Which fast path the run can take. Before the grip step nothing may change
// or count a line (toggles, positions, delimiters, replacement, the input
// range, side files); to write lines as they come, the output step may do
// nothing but count and write (no limit, output range, blank-line handling,
// decoration or side texts), and after the grip step only the case change
// may act.
FastPath choose_fast_path(const Run& r) {
    const RunSettings& s = r.s;
    const LoopSettings& L = s.loop;
    FastPath f;
    if (!L.in_ranges.empty() || r.sides.active || s.env.active || s.toggles.active ||
        s.letters.active || s.words.active || s.delimiters.active || s.replace.active)
        return f;
    const OutputFormat& o = s.format;
    // The copy also works under a limit (-N): it stops short of the line
    // that reaches it, which the ordinary pass writes to end the input.
    const bool plain_but_limit = L.out_ranges.empty() && !L.y0 && !L.y1 && !L.Y0 && !L.Y1 &&
                                 o.prefixes.empty() && o.suffixes.empty() && o.width <= 0 &&
                                 o.pad_mode == PadMode::Off;
    const bool plain_output = plain_but_limit && L.limit < 0;
    const bool no_edits = !s.mask.active && !s.tabs.active && !s.trim.active && !s.absorb.active &&
                          !s.prefix_chars.active;
    if (s.letter_case.active) f.case_change = s.letter_case.to_upper ? 1 : 2;
    if (s.grip.active) {
        f.key = grip_key(s.grip);
        if (f.key.empty()) return FastPath{};
        f.kind = FastKind::Grip;
        f.fold = s.grip.mode == 3;
        f.write_hits = plain_output && no_edits && !s.nongrip.active;
        return f;
    }
    if (!plain_but_limit || !no_edits) return FastPath{};
    if (s.nongrip.active) {
        if (!plain_output) return FastPath{};
        f.key = nongrip_key(s.nongrip);
        if (f.key.empty() || f.case_change) return FastPath{};
        f.kind = FastKind::NonGrip;
        f.fold = s.nongrip.ignore_case;
        return f;
    }
    f.kind = FastKind::Copy;
    return f;
}

void count_in(Run& r, std::size_t n) {
    r.c.lines_in += static_cast<int32_t>(n);
    r.c.lines_in_file += static_cast<int32_t>(n);
    r.line_accepted = true;
}

// Writes lines that pass the output step unchanged.
void write_plain(Run& r, char* text, std::size_t bytes, std::size_t lines) {
    if (r.fast.case_change) convert_case_block(text, bytes, r.fast.case_change == 1);
    out_write_block(*r.routing.output, text, bytes);
    r.c.lines_out += static_cast<int32_t>(lines);
    r.c.lines_out_file += static_cast<int32_t>(lines);
    r.c.lines_written += static_cast<int32_t>(lines);
}

// One buffer of whole lines for the fast path. `done` receives the bytes
// dealt with; false when the line after them needs the ordinary pass.
bool fast_block(Run& r, std::span<char> block, std::size_t limit, std::size_t& done) {
    const FastPath& f = r.fast;
    const std::string_view text(block.data(), block.size());
    done = 0;
    if (f.kind == FastKind::Copy) {
        std::string_view take = text;
        if (limit_in_force(r)) {
            const int64_t before_limit = int64_t{r.s.loop.limit} - r.c.lines_written - 1;
            if (before_limit <= 0) return false;
            take = text.substr(0, first_lines_bytes(text, static_cast<std::size_t>(before_limit)));
        }
        const LineCount c = count_short_lines(take, limit);
        if (c.lines > 0) {
            count_in(r, c.lines);
            write_plain(r, block.data(), c.bytes, c.lines);
        }
        done = c.bytes;
        return done == text.size();
    }
    const bool grip = f.kind == FastKind::Grip;
    const bool write_hits =
        !grip || (f.write_hits && !(r.routing.header_stream && !r.headers.output_since_header));
    std::size_t at = 0;
    while (at < text.size()) {
        // The lines before the one holding the next occurrence of the key.
        std::size_t hit = find_in_block(text.substr(at), f.key, f.fold);
        std::size_t line_start = text.size();
        if (hit != text_not_found) {
            hit += at;
            const void* nl = hit > at ? ::memrchr(text.data() + at, '\n', hit - at) : nullptr;
            line_start = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : at;
        }
        const LineCount c = count_short_lines(text.substr(at, line_start - at), limit);
        if (c.lines > 0) {
            count_in(r, c.lines);
            // Lines without the key: dropped by the grip step (its window is
            // closed here), written past the non-grip step.
            if (grip) grip_verdict(r.s.grip, r.st.grip, false, r.ev);
            else write_plain(r, block.data() + at, c.bytes, c.lines);
        }
        at += c.bytes;
        done = at;
        if (at < line_start) return false;  // a line as wide as the width
        if (hit == text_not_found) return true;

        // The line holding it is tested in full.
        const char* nl = static_cast<const char*>(std::memchr(text.data() + hit, '\n', text.size() - hit));
        const std::size_t line_end = static_cast<std::size_t>(nl - text.data()) + 1;
        if (line_end - line_start >= limit || !write_hits) return false;
        const std::string_view line = text.substr(line_start, line_end - line_start);
        count_in(r, 1);
        if (grip) {
            const GripSettings& g = r.s.grip;
            const bool gripped = grip_test(line, g.strings, g.mode, g.all_required);
            if (grip_verdict(g, r.st.grip, gripped, r.ev) == Pass::Keep)
                write_plain(r, block.data() + line_start, line.size(), 1);
        } else {
            const NonGripSettings& n = r.s.nongrip;
            if (nongrip_test(line, n.strings, n.all_required, n.ignore_case)) r.ev.raise(EventNonGrip);
            else write_plain(r, block.data() + line_start, line.size(), 1);
        }
        at = line_end;
        done = at;
        if (grip && grip_window_open(r.s.grip, r.st.grip)) return false;
    }
    return true;
}

// Takes what the fast path can from the current input; the loop reads the
// next line itself afterwards.
void fast_forward(Run& r) {
    TextInput& in = *r.current.stream;
    const int16_t width = max_line_width();
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 1;
    for (;;) {
        if (r.fast.kind == FastKind::Grip) {
            grip_begin(r.s.grip, r.st.grip);
            // Lines in the window pass without a test: the ordinary pass
            // takes them.
            if (grip_window_open(r.s.grip, r.st.grip)) return;
        } else if (r.routing.header_stream && !r.headers.output_since_header) {
            return;  // the header comes before the first line written
        }
        std::span<char> block = buffered_lines(in);
        if (block.empty()) return;
        std::size_t done = 0;
        const bool more = fast_block(r, block, limit, done);
        consume_buffered(in, done);
        if (!more) return;
    }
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
            if (r.fast.kind != FastKind::None) fast_forward(r);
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

        OpenResult opened = open_input(r.inputs, r.current, r.ev);
        if (r.current.name_tested) {
            const bool is_open = r.current.stream == &r.current.file;
            if (is_open) stop_at_own_output(r.routing, r.current.file, r.current.id);
            report_name(r.routing, r.current.name, is_open);
        }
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

    read_line_stage_settings(lists, r.s);
    open_side_files(r.sides, lists, shorthand);
    r.fast = choose_fast_path(r);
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

StageVerdict run_line_stages(const RunSettings& s, StageStates& st, Line& line, Events& ev) {
    if (toggles_stage(s.toggles, st.toggles, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (letters_stage(s.letters, st.letters, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (words_stage(s.words, st.words, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (delimiters_stage(s.delimiters, st.delimiters, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (replace_stage(s.replace, st.replace, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (grip_stage(s.grip, st.grip, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (mask_filter_stage(s.mask, st.mask, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (tabs_stage(s.tabs, st.tabs, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (trim_stage(s.trim, st.trim, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (s.loop.Y1 && line.text().find('\n') != std::string_view::npos) {
        for (char& ch : line.edit())
            if (ch == '\n') ch = ' ';
        ev.raise(EventNewlines);
    }
    if (absorb_stage(s.absorb, st.absorb, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (letter_case_stage(s.letter_case, st.letter_case, line, ev) == Pass::Drop) return StageVerdict::Drop;
    if (prefix_chars_stage(s.prefix_chars, st.prefix_chars, line, ev) == Pass::Drop) return StageVerdict::Drop;
    return nongrip_stage(s.nongrip, st.nongrip, line, ev) == Pass::Drop ? StageVerdict::NonGrip
                                                                           : StageVerdict::Keep;
}
