// The input list of a run: the -f names, then the names the -F patterns
// found, consumed from the front. An empty name stands for standard input.
// Under -+0 a name that does not open is walked into as a directory: its
// entries take its place at the front of the list.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "stages/events.h"
#include "io/line_reader.h"
#include "io/read_ahead.h"
#include "options/option_store.h"
#include "inputs/file_names.h"
#include "inputs/name_masks.h"

struct InputEntry {
    std::string name;       // as written, or as the folder listed it
    int walk_parent = -1;   // the walked directory it came from (index in `walked`)
    bool folder = false;    // the listing that gave it said it is a folder
    bool regular = false;   // the listing said it is a regular file (not a link)
    // Reading ahead (inputs/read_ahead_feed.h): 0 not looked at yet, -1 read
    // at its turn, else its ticket in the list's pool.
    int ahead = 0;
};

// A directory the walk went into, linked to the one it was found in. The
// chain from an entry upwards is the path being walked.
struct WalkedDirectory {
    FileId id;
    int parent = -1;
};

struct InputList {
    std::deque<InputEntry> names;
    bool stdin_suppressed = false;   // -F given, yet no names: stdin is not read
    bool stdin_by_default = false;   // no input named at all: stdin is read
    bool walk_directories = false;   // -+0
    NameMasks masks;
    std::vector<WalkedDirectory> walked;
    // Files the run itself made after the list was built (its new -^ file,
    // the temporary file of an in-place rewrite): never an input. A walk
    // leaves them out without a trace; a name that finds one has no file.
    std::vector<FileId> own_files;
    // Where names that a listing gave are read ahead of their turn (none:
    // every file is read at its turn), and the files that are read at their
    // turn all the same (the files the run writes as it goes: only what they
    // held before the run is read, see stop_at_own_output).
    ReadAheadPool* ahead = nullptr;
    std::vector<FileId> read_at_turn;
};

InputList build_input_list(const OptionLists& lists, const OptList& shorthand);

// The names a -F pattern finds, sorted as the folder lists them upper-cased;
// `listed`, when given, receives the identity of the folder listed.
// `folders`, when given, receives for each name whether the listing said
// it is a folder (see DirListing).
std::vector<std::string> expand_pattern(const std::string& pattern, FileId* listed = nullptr,
                                        std::vector<bool>* folders = nullptr);

enum class OpenResult { StandardInput, OpenedFile, NoFile, Replaced };

// The input being processed.
struct CurrentInput {
    std::string name;            // upper-cased; empty for standard input
    TextInput file;              // the opened file, when there is one
    TextInput* stream = nullptr; // what lines are read from; null: no file
    bool is_stdin = false;
    bool name_tested = false;    // the name passed the masks and was tried
    // With no file: why the name did not open (0: no failure to tell, as
    // for an empty folder under -+0), and the name as given, for the
    // message.
    int open_error = 0;
    std::string given_name;
};

// Takes the front entry of the list and opens it: masks, events 18 and 19.
// On Replaced the entry was a directory whose entries now stand at the front
// of the list. The caller reports the name when `name_tested` is set.
OpenResult open_input(InputList& list, CurrentInput& current, Events& ev);
void close_input(CurrentInput& current);

// Whether the run reads the regular file `target`: as one of the names of
// the list, a file that a walk under -+0 will find, or as standard input.
// Nothing is opened and the list is left as it is; a walk is made ahead of
// the run for this, so it costs a second walk.
bool input_list_reads(const InputList& list, const FileId& target);
