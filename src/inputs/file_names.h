// File names as vorel's users write them: "\" and "/" both separate, names
// are case-insensitive, and a shorthand "//#" that VORELFILES did not fill
// names no file at all. Used by the input list, the side files and the -^
// output file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/line_reader.h"
#include "options/option_store.h"
#include "io/out_stream.h"
#include "platform/files.h"


// Every "\" becomes "/".
void backslashes_to_slashes(std::string& s);

// The values of a file-name option (-f, -^, -u, -U) in option order:
// backslashes read as slashes first, then the "//#" shorthand replaced.
OptList file_name_values(const OptionLists& lists, char letter, const OptList& shorthand);

// True for a name that can never be a file: empty, or still in the shorthand
// form "//..." (never read as an absolute path).
bool names_no_file(std::string_view name);

// Opens an existing file for reading in text mode: by the exact spelling,
// then upper-cased, then by a case-insensitive match of each component.
// A directory does not open. `id`, when given, receives the file's identity.
// `listed` (a name that a folder listing gave) opens by that spelling alone,
// which is the folder's own: another spelling could only find a sibling
// that differs in case (read twice then), and each search reads the whole
// folder again. It also opens regular files alone and never waits in the
// open: a FIFO or a device found by a pattern or a walk would otherwise hang
// the run or stream for ever. `spelling`, when given, receives the spelling
// that opened. An input that is still open is replaced (see
// attach_text_input); it is left as it was when nothing opens. `error`,
// when given, receives why not: the reason of the spelling that found the
// file (it is there, yet did not open: a folder, no permission), else that
// of the exact spelling.
bool open_read_file(TextInput& in, const std::string& name, FileId* id = nullptr,
                    bool listed = false, std::string* spelling = nullptr, int* error = nullptr);
// Opens the file by exactly this spelling (one that open_read_file gave),
// with the same checks and no search.
bool open_read_spelling(TextInput& in, const std::string& spelling);

// Finds the file open_read_file would open, without opening it (info
// receives what it is); false when there is none.
bool find_read_file(const std::string& name, bool listed, FileInfo& info);

// The input ends where its regular file ends now: what is added later (by
// this very run's output) is not read. Nothing changes for anything else.
void read_only_as_it_stands(TextInput& in);
// The same for the file as it stood at `size` bytes (an input that is a
// file the run writes as it goes: read as it stood before the run).
void read_only_up_to(TextInput& in, int64_t size);

// The spelling under which open_write_file writes `name`; empty when the
// name can never be a file.
std::string write_target(const std::string& name);

// Opens a file for writing (emptied, or appended to): an existing file whose
// name differs only in case is the one written; otherwise the file is
// created under the spelling given, inside the (case-insensitively found)
// folder.
bool open_write_file(OutStream& out, const std::string& name, bool append);

// The entries of a folder, "." and ".." left out, hidden entries included,
// sorted by their upper-cased names (ties by their own bytes).
struct DirListing {
    std::string path;                  // the folder's spelling that opened
    FileId id;
    std::vector<std::string> entries;
    // folders[i]: the listing itself says entry i is a folder (a link, or a
    // file system that does not say, leaves it false): such a name need not
    // be tried as a file, which would only open the folder to learn that.
    std::vector<bool> folders;
    // regular[i]: the listing says entry i is a regular file itself (not a
    // link to one): opening it cannot wait or act as a FIFO or device does.
    std::vector<bool> regular;
    // inodes[i]: entry i's inode as the listing gives it; 0 when it gives none.
    std::vector<uint64_t> inodes;
};
// False when `dir` (found case-insensitively like a file, or by this
// spelling alone when `listed`, see open_read_file) cannot be listed;
// `error`, when given, receives why, as open_read_file says it. A listing
// that fails part way ends the process with "vorel: NAME: REASON".
bool list_directory(const std::string& dir, DirListing& out, bool listed = false,
                    int* error = nullptr);
