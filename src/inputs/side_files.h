// Side files of -u (left) and -U (right): read in step with the input, one
// line for every read of an input line, the read that meets the end of an
// input included. Several names on a side form a chain read one after the
// other; with -+3 a used-up chain starts again at its first file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/line_reader.h"
#include "io/out_stream.h"
#include "options/option_store.h"

struct SideFile {
    std::vector<std::string> names;   // in option order; shorthands replaced
    std::vector<std::string> spellings;  // per name: the spelling that last opened it
    std::size_t current = 0;          // index of the file being read; names.size(): none
    TextInput file;
    bool has_file = false;
    std::vector<bool> told;           // per name: its failed open was said (once a run)
    bool quiet = false;               // failed opens are not said (-X1, -X0)
    const std::vector<FileId>* own_files = nullptr;  // the run's own files: never read
    const std::vector<GrowingFile>* growing = nullptr;  // files the run writes: read as they stood
};

struct SideFiles {
    bool active = false;     // some -u or -U name was given
    bool cyclic = false;     // -+3
    SideFile left_side, right_side;
    // The current side lines, line ends kept; each stays valid until the
    // next read of its side.
    std::string_view left, right;

    SideFiles() = default;
    SideFiles(const SideFiles&) = delete;
    SideFiles& operator=(const SideFiles&) = delete;
};

// A name that cannot be opened is passed over with "vorel: NAME: REASON" on
// the error stream, once a run (unless -X1 or -X0); so is one of
// `own_files` (the run's own new -^ file, which did not exist before it).
// A file the run writes as it goes (`growing`) is read as it stood before
// the run.
void open_side_files(SideFiles& s, const OptionLists& lists, const OptList& shorthand,
                     const std::vector<FileId>* own_files = nullptr,
                     const std::vector<GrowingFile>* growing = nullptr);
// Sets up both sides from their names (the first file of each is opened).
void start_side_files(SideFiles& s, std::vector<std::string> left_names,
                      std::vector<std::string> right_names, bool cyclic, bool quiet = true,
                      const std::vector<FileId>* own_files = nullptr,
                      const std::vector<GrowingFile>* growing = nullptr);
// The next line of one side; false when the side has none.
bool read_side_line(SideFile& side, bool cyclic, std::string_view& line);
// Whether a side file of the run (-u, -U) is the regular file `target`;
// nothing is opened.
bool side_files_read(const OptionLists& lists, const OptList& shorthand, const FileId& target);
// Replaces the side lines with the next line of each side.
void read_side_lines(SideFiles& s);
void close_side_files(SideFiles& s);
