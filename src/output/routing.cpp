/*
 * Sets up and tears down where a run's output goes. open_output_routing fills an OutputRouting
 * from the option lists: the output stream (the first -^ value that opens, else standard output),
 * the decoration and header streams, name reporting, the path mode, and the files the run writes
 * into together with their sizes at that moment. stop_at_own_output uses those sizes to cut inputs
 * short. report_name and write_program_path only read the settled fields. finish_output closes or
 * commits the file and points output back at standard output, so it comes last.
 */
#include "output/routing.h"

#include "terminal/console_services.h"
#include "io/processes.h"
#include "io/replace_file.h"
#include "io/line_reader.h"
#include "inputs/file_names.h"
#include "inputs/open_failure.h"
#include "platform/files.h"
#include "platform/path_separators.h"

namespace {
// Compares addresses: the stream counts as the error stream only when it is the very object
// standard_error returns.
bool is_error_stream(const OutStream* s) { return s == &standard_error(); }
}  // namespace

void open_output_routing(OutputRouting& r, const OptionLists& lists, const OptList& shorthand,
                         const InputList& inputs) {
    // -+1 appends to the -^ file; without it, open_output_file decides how the file is written.
    bool append = has_letter_number(lists.numbers, '+', 1);
    r.output = &standard_output();
    r.output_is_file = false;
    r.own_files.clear();
    // Either -X0 or -X1 silences the message for each -^ value that fails to open.
    const bool quiet = has_letter_number(lists.numbers, 'X', 0) || has_letter_number(lists.numbers, 'X', 1);
    const RunReads reads{inputs, lists, shorthand};
    // Stops at the first value that opens; if none opens, output stays standard output and
    // output_is_file stays false.
    for (const OptNode& n : file_name_values(lists, '^', shorthand)) {
        OutputFileOpen how;
        if (open_output_file(r.file, n.text, append, reads, how)) {
            r.output = &r.file;
            r.output_is_file = true;
            r.replacing = how.replacing;
            // A file that already existed and is only appended to is not recorded here.
            if (how.replacing || how.created)
                if (const std::optional<FileId> id = out_file_id(r.file)) r.own_files.push_back(*id);
            break;
        }
        if (!quiet) tell_open_failure(n.text, how.error);
    }
    // Without flag V, decoration shares the output stream, so the same stream can appear twice in
    // the loop below.
    r.decoration = has_letter(lists.flags, 'V') ? &standard_error() : r.output;
    r.growing.clear();
    // Each stream with a file identity and a successful file_info gets its size at this moment;
    // that is the point where stop_at_own_output stops reading. When output and decoration are one
    // stream, it is recorded twice.
    for (const OutStream* s : {r.output, r.decoration}) {
        FileInfo info;
        if (const std::optional<FileId> id = out_file_id(*s))
            if (file_info(s->fd, info) == 0) r.growing.push_back(GrowingFile{*id, info.size});
    }

    // The smallest of -X2 to -X6 chooses the header mode. For example, -X5 -X3 gives 3: headers on
    // output, written to standard error.
    bool x0 = false;
    int smallest_header = 0;
    for (const OptNode& n : lists.numbers) {
        if (n.letter != 'X') continue;
        switch (n.number) {
            case 0: x0 = true; break;
            case 1: r.warnings_off = true; break;
            case 2: case 3: case 4: case 5: case 6:
                if (smallest_header == 0 || n.number < smallest_header) smallest_header = n.number;
                break;
            case 7: r.report_names = true; break;
            // -X8 turns on name reports without the "MATCHED: " word.
            case 8: r.report_names = true; r.report_word = false; break;
            case 11: r.scan_lines = true; break;
            default: break;
        }
    }
    bool x9 = has_letter_number(lists.numbers, 'X', 9);
    bool x10 = has_letter_number(lists.numbers, 'X', 10);
    // Given either flag, only the kinds named are reported and the "+ " mark is dropped. -X9 alone
    // reports unopened names only.
    if (x9 || x10) {
        r.report_unopened = x9;
        r.report_opened = x10;
        r.mark_unopened = false;
    }
    // -X0 forces 2, which the switch below maps to Off, overriding any -X3 to -X6.
    if (x0) {
        r.warnings_off = true;
        smallest_header = 2;
    }
    // When no header number is given, a string option F selects headers on every input, written to
    // standard error.
    if (smallest_header == 0 && has_letter(lists.strings, 'F')) smallest_header = 5;
    switch (smallest_header) {
        case 3: r.header_mode = HeaderMode::OnOutput; r.header_stream = &standard_error(); break;
        case 4: r.header_mode = HeaderMode::OnOutput; r.header_stream = r.output; break;
        case 5: r.header_mode = HeaderMode::EveryInput; r.header_stream = &standard_error(); break;
        case 6: r.header_mode = HeaderMode::EveryInput; r.header_stream = r.output; break;
        default: r.header_mode = HeaderMode::Off; r.header_stream = nullptr; break;
    }

    // Starts from the value path_mode already holds (-1 on a fresh routing). The largest -c value
    // from 0 to 2 wins, and other values are ignored.
    for (const OptNode& n : lists.numbers)
        if (n.letter == 'c' && n.number >= 0 && n.number <= 2 && n.number > r.path_mode)
            r.path_mode = n.number;
}

// A run that also reads the file it writes (its -^ file with -+1, or the
// file its standard output or decorations are appended to) reads it as it
// stood before the run; otherwise its own output would feed it for ever.
void stop_at_own_output(const OutputRouting& routing, TextInput& in) {
    // An input whose identity cannot be learned, or that is not a regular file, is read in full.
    FileId id;
    if (in.regular_file) {
        id = *in.regular_file;
    } else {
        FileInfo info;
        if (file_info(in.fd, info) != 0 || info.kind != FileKind::Regular) return;
        id = info.id;
    }
    // The first matching entry wins; duplicate entries carry the same size.
    for (const GrowingFile& g : routing.growing)
        if (g.id == id) {
            read_only_up_to(in, g.size_before);
            return;
        }
}

void report_name(const OutputRouting& r, std::string_view name, bool opened) {
    if (!r.report_names) return;
    // Both report_names and the flag for this kind (opened or unopened) must be set.
    if (!((opened && r.report_opened) || (!opened && r.report_unopened))) return;
    // Reports go to standard output, not to r.output, so a -^ file never receives them.
    OutStream& out = standard_output();
    console().clear_to_eol(out);
    if (r.report_word) out_write(out, "MATCHED: ");
    if (!opened && r.mark_unopened) out_write(out, "+ ");
    out_name(out, name);
    out_char(out, '\n');
}

std::string program_directory() {
    std::string p = program_path(0);
    std::size_t cut = p.find_last_of(platform_path_separators);
    // A path with no separator gives "."; otherwise the trailing separator is kept, so
    // "/opt/tool/run" gives "/opt/tool/".
    if (cut == std::string::npos) return ".";
    return p.substr(0, cut + 1);
}

void write_program_path(const OutputRouting& r) {
    // path_mode -1 or 0 writes nothing.
    if (r.path_mode == 1) out_write(*r.decoration, program_directory());
    else if (r.path_mode == 2) out_write(*r.decoration, program_path(0));
}

void finish_output(OutputRouting& r) {
    if (!r.warnings_off && over_capacity()) {
        OutStream& e = standard_error();
        out_write(e, "\nWARNING: Line width over capacity (");
        out_number(e, max_line_width());
        out_write(e, ").\n");
    }
    // Clears what is left of the last header on standard error, and only when headers go there for
    // every input.
    if (r.header_mode == HeaderMode::EveryInput && is_error_stream(r.header_stream))
        console().clear_to_eol(standard_error());
    // A replaced file is committed; a plain one is closed. Output then points at standard output
    // again, so later writes avoid the closed stream.
    if (r.output_is_file) {
        if (r.replacing) commit_replacement(r.file);
        else close_out_stream(r.file);
        r.replacing = false;
        r.output = &standard_output();
        r.output_is_file = false;
    }
}
