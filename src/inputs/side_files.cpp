/*
 * Reads the -u and -U chains in step with the input. Each side keeps its list of names and, per
 * name, the spelling that opened it and whether its failure was reported. start_side opens the
 * first file, read_forward moves along the chain, and read_side_line starts a used-up chain again
 * at file 0 when cyclic. own_files and growing are borrowed pointers that must stay valid until
 * close_side_files drops them.
 */
#include "inputs/side_files.h"

#include <algorithm>
#include <cerrno>

#include "inputs/file_names.h"
#include "inputs/open_failure.h"

namespace {

void close_file(SideFile& side) {
    if (side.has_file) close_text_input(side.file);
    side.has_file = false;
}

// With -+3 a file is opened again on every cycle (a file replaced during the
// run is read anew): by the spelling that found it before while that still
// opens, so the folders are not searched on every line. The stream buffer of
// the side is kept from file to file.
void open_current(SideFile& side) {
    std::string& spelling = side.spellings[side.current];
    // An empty spelling means the name has not opened yet, so the folders are searched.
    bool opened = !spelling.empty() && open_read_spelling(side.file, spelling);
    int error = 0;
    FileId id;
    // open_read_file stores the spelling it found, so the next cycle opens by it without
    // searching.
    if (!opened) opened = open_read_file(side.file, side.names[side.current], &id, false, &spelling, &error);
    else id = side.file.regular_file.value_or(FileId{});
    // A run's own new file is refused as though it were missing, so it is reported as ENOENT.
    if (opened && side.own_files &&
        std::find(side.own_files->begin(), side.own_files->end(), id) != side.own_files->end()) {
        close_text_input(side.file);
        opened = false;
        error = ENOENT;
    }
    if (opened && side.growing)
        for (const GrowingFile& g : *side.growing)
            if (g.id == id) read_only_up_to(side.file, g.size_before);
    if (!opened) {
        close_file(side);
        if (!side.quiet && !side.told[side.current]) tell_open_failure(side.names[side.current], error);
        // Set even when quiet, so each name is reported at most once between starts.
        side.told[side.current] = true;
    }
    side.has_file = opened;
}

void start_side(SideFile& side, std::vector<std::string> names, bool quiet,
                const std::vector<FileId>* own_files, const std::vector<GrowingFile>* growing) {
    close_file(side);
    side.names = std::move(names);
    side.spellings.assign(side.names.size(), std::string());
    side.told.assign(side.names.size(), false);
    side.quiet = quiet;
    side.own_files = own_files;
    side.growing = growing;
    side.current = 0;
    if (!side.names.empty()) open_current(side);
}

// The current file's next line, else the next file of the chain that opens
// and yields one. A chain that runs out leaves no current file.
bool read_forward(SideFile& side, std::string_view& line) {
    if (side.has_file && read_line(side.file, line)) return true;
    // Empty names are passed over without opening. Example: names {a, "", b} with a at its end:
    // index 1 is skipped and b is opened.
    while (side.current < side.names.size() && side.current + 1 < side.names.size()) {
        ++side.current;
        if (side.names[side.current].empty()) continue;
        open_current(side);
        if (side.has_file && read_line(side.file, line)) return true;
        close_file(side);
    }
    // The chain is used up; a later call finds no next name and returns false at once.
    side.current = side.names.size();
    return false;
}

}  // namespace

bool read_side_line(SideFile& side, bool cyclic, std::string_view& line) {
    if (read_forward(side, line)) return true;
    // The restart reads forward once only, so a chain in which no file yields a line gives false
    // instead of looping.
    if (!cyclic || side.names.empty()) return false;
    side.current = 0;
    open_current(side);
    return read_forward(side, line);
}

void start_side_files(SideFiles& s, std::vector<std::string> left_names,
                      std::vector<std::string> right_names, bool cyclic, bool quiet,
                      const std::vector<FileId>* own_files, const std::vector<GrowingFile>* growing) {
    // Set from the names given, not from whether any of them opened.
    s.active = !left_names.empty() || !right_names.empty();
    s.cyclic = cyclic;
    start_side(s.left_side, std::move(left_names), quiet, own_files, growing);
    start_side(s.right_side, std::move(right_names), quiet, own_files, growing);
    s.left = s.right = std::string_view();
}

void open_side_files(SideFiles& s, const OptionLists& lists, const OptList& shorthand,
                     const std::vector<FileId>* own_files, const std::vector<GrowingFile>* growing) {
    std::vector<std::string> left, right;
    for (OptNode& n : file_name_values(lists, 'u', shorthand)) left.push_back(std::move(n.text));
    for (OptNode& n : file_name_values(lists, 'U', shorthand)) right.push_back(std::move(n.text));
    // Silenced as the end-of-run warnings are.
    const bool quiet = has_letter_number(lists.numbers, 'X', 0) || has_letter_number(lists.numbers, 'X', 1);
    start_side_files(s, std::move(left), std::move(right), has_letter_number(lists.numbers, '+', 3), quiet,
                     own_files, growing);
}

bool side_files_read(const OptionLists& lists, const OptList& shorthand, const FileId& target) {
    FileInfo info;
    for (char letter : {'u', 'U'})
        for (const OptNode& n : file_name_values(lists, letter, shorthand))
            if (find_read_file(n.text, false, info) && info.id == target) return true;
    return false;
}

void read_side_lines(SideFiles& s) {
    // A side with no line gets an empty view, never its previous line.
    if (!read_side_line(s.left_side, s.cyclic, s.left)) s.left = std::string_view();
    if (!read_side_line(s.right_side, s.cyclic, s.right)) s.right = std::string_view();
}

void close_side_files(SideFiles& s) {
    s.left = s.right = std::string_view();
    close_file(s.left_side);
    close_file(s.right_side);
    // Assigning empty vectors gives their storage back, which clear() would keep.
    s.left_side.names = std::vector<std::string>();
    s.right_side.names = std::vector<std::string>();
    s.left_side.spellings = std::vector<std::string>();
    s.right_side.spellings = std::vector<std::string>();
    s.left_side.told = std::vector<bool>();
    s.right_side.told = std::vector<bool>();
    s.left_side.own_files = s.right_side.own_files = nullptr;
    s.left_side.growing = s.right_side.growing = nullptr;
    s.active = false;
}
