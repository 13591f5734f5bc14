#include "inputs/input_list.h"

#include <sys/stat.h>

#include "text/compare.h"

namespace {

// "*.*" and "*." also take names without an extension: the name part, less
// its trailing stars, ends in a "." that is not its first character.
bool takes_bare_names(const std::string& name_part) {
    std::size_t end = name_part.find_last_not_of('*');
    return end != std::string::npos && end > 0 && name_part[end] == '.';
}

bool pattern_keeps(const std::string& upper_entry, const std::string& name_part, bool bare) {
    if (wild_match(upper_entry, name_part)) return true;
    if (!bare || upper_entry.find('.') != std::string::npos) return false;
    return wild_match(upper_entry + ".", name_part);
}

// The walk does not go into a directory that is already on its own path
// (a link back to an ancestor would otherwise never end).
bool on_walked_path(const InputList& list, int from, const FileId& id) {
    for (int p = from; p >= 0; p = list.walked[static_cast<std::size_t>(p)].parent)
        if (list.walked[static_cast<std::size_t>(p)].id == id) return true;
    return false;
}

// Puts the entries of the directory `entry` names at the front of the list.
bool walk_into(InputList& list, const InputEntry& entry) {
    std::string dir = entry.name;
    if (dir.back() != '/') dir.push_back('/');
    DirListing listing;
    // A name that a listing gave is spelt as its folder holds it.
    if (!list_directory(dir, listing, entry.walk_parent >= 0) || listing.entries.empty()) return false;
    if (on_walked_path(list, entry.walk_parent, listing.id)) return false;
    const int self = static_cast<int>(list.walked.size());
    list.walked.push_back(WalkedDirectory{listing.id, entry.walk_parent});
    std::vector<InputEntry> found;
    found.reserve(listing.entries.size());
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        found.push_back(InputEntry{listing.path + listing.entries[i], self, listing.folders[i]});
    list.names.insert(list.names.begin(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    return true;
}

}  // namespace

std::vector<std::string> expand_pattern(const std::string& pattern, FileId* listed,
                                        std::vector<bool>* folders) {
    std::vector<std::string> names;
    DirListing listing;
    // The pattern names a directory (or nothing at all): every entry stays.
    bool whole_directory = pattern.empty();
    std::string name_part = "*";
    if (whole_directory) {
        if (!list_directory(".", listing)) return names;
    } else {
        std::string as_dir = pattern;
        if (as_dir.back() != '/') as_dir.push_back('/');
        whole_directory = list_directory(as_dir, listing);
        if (!whole_directory) {
            std::size_t cut = pattern.find_last_of('/');
            std::string dir = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut + 1);
            if (!list_directory(dir, listing)) return names;
            name_part = upper_ascii(cut == std::string::npos
                                        ? std::string_view(pattern)
                                        : std::string_view(pattern).substr(cut + 1));
        }
    }
    const bool bare = takes_bare_names(name_part);
    // Names found in the current directory stand alone; others carry the
    // directory as it opened (it ends in "/").
    const bool prefixed = listing.path != ".";

    if (listed) *listed = listing.id;
    if (folders) folders->clear();
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        std::string& e = listing.entries[i];
        if (!pattern_keeps(upper_ascii(e), name_part, bare)) continue;
        names.push_back(prefixed ? listing.path + e : std::move(e));
        if (folders) folders->push_back(listing.folders[i]);
    }
    return names;
}

InputList build_input_list(const OptionLists& lists, const OptList& shorthand) {
    InputList list;
    for (const OptNode& n : file_name_values(lists, 'f', shorthand))
        list.names.push_back(InputEntry{n.text});

    OptList patterns = select_letter(lists.strings, 'F');
    for (OptNode& n : patterns) backslashes_to_slashes(n.text);
    split_double_slash(patterns, ';');
    for (const OptNode& p : patterns) {
        FileId folder;
        std::vector<bool> folders;
        std::vector<std::string> found = expand_pattern(p.text, &folder, &folders);
        if (found.empty()) continue;
        // A walk from these names starts in the folder the pattern listed: a
        // link back to it is a loop like a link to any walked folder.
        const int root = static_cast<int>(list.walked.size());
        list.walked.push_back(WalkedDirectory{folder, -1});
        for (std::size_t i = 0; i < found.size(); ++i)
            list.names.push_back(InputEntry{std::move(found[i]), root, folders[i]});
    }

    list.walk_directories = has_letter_number(lists.numbers, '+', 0);
    list.masks = read_name_masks(lists);
    if (list.names.empty()) {
        list.names.push_back(InputEntry{});
        list.stdin_suppressed = !patterns.empty();
    }
    return list;
}

OpenResult open_input(InputList& list, CurrentInput& current, Events& ev) {
    InputEntry entry = std::move(list.names.front());
    list.names.pop_front();
    close_input(current);
    if (entry.name.empty()) {
        current.name.clear();
        current.is_stdin = true;
        current.stream = &standard_input();
        return OpenResult::StandardInput;
    }
    current.is_stdin = false;
    current.name = upper_ascii(entry.name);
    current.name_tested = false;

    bool opened = false;
    if (passes_name_masks(list.masks, current.name)) {
        // Names that a listing gave (walk_parent set) open by their own
        // spelling, as regular files only; one it gave as a folder does not
        // open as a file, so it is not opened only to find that out.
        const bool listed = entry.walk_parent >= 0;
        opened = !(listed && entry.folder) &&
                 open_read_file(current.file, entry.name, &current.id, listed);
        current.name_tested = true;
        ev.raise(EventNameMatch);
        if (opened) ev.raise(EventFileOpened);
    }
    if (opened) {
        current.stream = &current.file;
        return OpenResult::OpenedFile;
    }
    current.stream = nullptr;
    if (list.walk_directories && !names_no_file(entry.name) &&
        passes_directory_test(list.masks, current.name) &&
        !matches_any_exclude(list.masks, current.name) && walk_into(list, entry))
        return OpenResult::Replaced;
    return OpenResult::NoFile;
}

void close_input(CurrentInput& current) {
    if (current.stream == &current.file) close_text_input(current.file);
    current.stream = nullptr;
}
