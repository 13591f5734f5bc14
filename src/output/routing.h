// Output streams of a run: where lines, decorations and headers go (the
// headers themselves: output/headers.h), name reports, the program path and
// the end-of-run clean-up.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "options/option_store.h"
#include "io/line_reader.h"
#include "io/out_stream.h"
#include "output/output_file.h"

enum class HeaderMode { Off, OnOutput, EveryInput };

struct OutputRouting {
    OutStream file;                 // the -^ file when one opened
    OutStream* output = nullptr;    // the -^ file or standard output
    bool output_is_file = false;
    bool replacing = false;         // the -^ file is rewritten in place at the end
    // Files the run made itself (its -^ file when new, the temporary file
    // of an in-place rewrite): never one of its inputs or side files.
    std::vector<FileId> own_files;
    // Regular files the run writes into as it goes (the -^ file with -+1,
    // or the file that standard output or the decorations are appended
    // to), with their sizes before the run: read only up to there.
    std::vector<GrowingFile> growing;
    OutStream* decoration = nullptr;
    HeaderMode header_mode = HeaderMode::Off;
    OutStream* header_stream = nullptr;
    bool warnings_off = false;
    bool report_names = false;
    bool report_word = true;
    bool report_unopened = true, report_opened = true, mark_unopened = true;
    bool scan_lines = false;
    int path_mode = -1;             // -c: 0, 1 or 2; -1 when absent

    OutputRouting() = default;
    OutputRouting(const OutputRouting&) = delete;
    OutputRouting& operator=(const OutputRouting&) = delete;
};

// Builds the routing; opens the first -^ value that opens (shorthands of
// `shorthand` replaced first), in place when the run also reads it. Each
// value that does not open is said on the error stream ("vorel: NAME:
// REASON"), unless -X1 or -X0 is given.
void open_output_routing(OutputRouting& r, const OptionLists& lists, const OptList& shorthand,
                         const InputList& inputs);

void report_name(const OutputRouting& r, std::string_view name, bool opened);
// A run that also reads a file it writes as it goes reads it only as it
// stood before the run.
void stop_at_own_output(const OutputRouting& r, TextInput& in);
void write_program_path(const OutputRouting& r);
// Warnings (unless switched off), the last header cleared, the file closed
// (a file edited in place is replaced now).
void finish_output(OutputRouting& r);

// The program's own directory ending in "/" (its full path: program_path).
std::string program_directory();
