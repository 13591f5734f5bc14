#include "inputs/input_list.h"

#include <algorithm>
#include <cerrno>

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
bool on_walked_path(const std::vector<WalkedDirectory>& walked, int from, const FileId& id) {
    for (int p = from; p >= 0; p = walked[static_cast<std::size_t>(p)].parent)
        if (walked[static_cast<std::size_t>(p)].id == id) return true;
    return false;
}

bool is_own_file(const std::vector<FileId>& own, const FileId& id) {
    return std::find(own.begin(), own.end(), id) != own.end();
}

// Whether entry i of the listing is one of the run's own files: the inode
// the listing gives is checked, and only a match (or an entry whose
// listing gives none) is asked for its device.
bool lists_own_file(const DirListing& listing, std::size_t i, const std::vector<FileId>& own) {
    bool candidate = listing.inodes[i] == 0;
    for (const FileId& f : own) candidate |= f.ino == listing.inodes[i];
    if (!candidate) return false;
    FileInfo info;
    const std::string path = listing.path + listing.entries[i];
    return path_info(path.c_str(), info, false) == 0 && is_own_file(own, info.id);
}

// The entries of the directory `entry` names, when the walk goes into it;
// the directory joins `walked`. Without entries, `error` tells why the
// folder could not be listed (0 when it could: empty, or already on the
// walk's path). The run's own files are left out.
bool walk_listing(std::vector<WalkedDirectory>& walked, const InputEntry& entry,
                  const std::vector<FileId>& own, std::vector<InputEntry>& found, int& error) {
    error = 0;
    std::string dir = entry.name;
    if (dir.back() != '/') dir.push_back('/');
    DirListing listing;
    // A name that a listing gave is spelt as its folder holds it.
    if (!list_directory(dir, listing, entry.walk_parent >= 0, &error)) return false;
    found.clear();
    found.reserve(listing.entries.size());
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        if (own.empty() || !lists_own_file(listing, i, own))
            found.push_back(InputEntry{listing.path + listing.entries[i], -1, listing.folders[i],
                                       listing.regular[i]});
    if (found.empty()) return false;
    if (on_walked_path(walked, entry.walk_parent, listing.id)) return false;
    const int self = static_cast<int>(walked.size());
    walked.push_back(WalkedDirectory{listing.id, entry.walk_parent});
    for (InputEntry& e : found) e.walk_parent = self;
    return true;
}

// Puts the entries of the directory `entry` names at the front of the list.
bool walk_into(InputList& list, const InputEntry& entry, int& error) {
    std::vector<InputEntry> found;
    if (!walk_listing(list.walked, entry, list.own_files, found, error)) return false;
    list.names.insert(list.names.begin(), std::make_move_iterator(found.begin()),
                      std::make_move_iterator(found.end()));
    return true;
}

// Whether the walk goes into the entry that opened no file (see open_input).
bool walked_into(const InputList& list, const InputEntry& entry, const std::string& upper) {
    return list.walk_directories && !names_no_file(entry.name) &&
           passes_directory_test(list.masks, upper) && !matches_any_exclude(list.masks, upper);
}

// The file of `entry` as a worker read it ahead, when it did: the input
// stands as if opened and read now. A file the run writes as it goes is
// opened at its turn like any that was not read ahead.
bool take_read_ahead(InputList& list, const InputEntry& entry, TextInput& file, FileId& id) {
    AheadFile got;
    if (!list.ahead || !read_ahead_take(*list.ahead, entry.ahead, got)) return false;
    const bool usable = !is_own_file(list.read_at_turn, got.id);
    if (usable) {
        attach_whole_file(file, entry.name, got.bytes, got.size, got.id);
        id = got.id;
    }
    read_ahead_release(*list.ahead, entry.ahead);
    return usable;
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
        list.stdin_by_default = !list.stdin_suppressed;
    }
    return list;
}

OpenResult open_input(InputList& list, CurrentInput& current, Events& ev) {
    InputEntry entry = std::move(list.names.front());
    list.names.pop_front();
    close_input(current);
    // Standard input is never reported: no name of an earlier input may
    // stay marked as tried.
    current.name_tested = false;
    if (entry.name.empty()) {
        current.name.clear();
        current.is_stdin = true;
        current.stream = &standard_input();
        return OpenResult::StandardInput;
    }
    current.is_stdin = false;
    current.name = upper_ascii(entry.name);
    current.open_error = 0;

    bool opened = false;
    int error = 0;
    if (passes_name_masks(list.masks, current.name)) {
        // Names that a listing gave (walk_parent set) open by their own
        // spelling, as regular files only; one it gave as a folder does not
        // open as a file, so it is not opened only to find that out.
        const bool listed = entry.walk_parent >= 0;
        FileId id;
        if (listed && entry.folder) error = EISDIR;
        else if (entry.ahead > 0 && take_read_ahead(list, entry, current.file, id)) opened = true;
        else opened = open_read_file(current.file, entry.name, &id, listed, nullptr, &error);
        // The run's own new file did not exist before the run: it is a name
        // that finds no file.
        if (opened && !list.own_files.empty() && is_own_file(list.own_files, id)) {
            close_text_input(current.file);
            opened = false;
            error = ENOENT;
        }
        current.name_tested = true;
        ev.raise(EventNameMatch);
        if (opened) ev.raise(EventFileOpened);
    }
    if (opened) {
        current.stream = &current.file;
        return OpenResult::OpenedFile;
    }
    current.stream = nullptr;
    if (walked_into(list, entry, current.name)) {
        int list_error = 0;
        if (walk_into(list, entry, list_error)) return OpenResult::Replaced;
        // A folder says why it could not be listed (an empty one is no
        // failure); for anything else the open's reason stands. A name the
        // masks kept from opening is told of only as a folder.
        const bool folder = error == EISDIR || (!current.name_tested && list_error != ENOENT);
        if (folder && list_error != ENOTDIR) error = list_error;
    }
    if (error != 0) {
        current.open_error = error;
        current.given_name = std::move(entry.name);
    }
    return OpenResult::NoFile;
}

bool input_list_reads(const InputList& list, const FileId& target) {
    // The order of the inputs does not matter here, only which files they
    // are: the walk goes depth first on a stack of its own.
    std::vector<WalkedDirectory> walked = list.walked;
    std::vector<InputEntry> pending(list.names.rbegin(), list.names.rend());
    std::vector<InputEntry> found;
    FileInfo info;
    while (!pending.empty()) {
        InputEntry entry = std::move(pending.back());
        pending.pop_back();
        if (entry.name.empty()) {
            if (!list.stdin_suppressed && file_info(standard_input().fd, info) == 0 &&
                info.kind == FileKind::Regular && info.id == target)
                return true;
            continue;
        }
        const std::string upper = upper_ascii(entry.name);
        if (passes_name_masks(list.masks, upper) &&
            find_read_file(entry.name, entry.walk_parent >= 0, info)) {
            if (info.id == target) return true;
            continue;
        }
        int error = 0;
        if (walked_into(list, entry, upper) && walk_listing(walked, entry, list.own_files, found, error))
            pending.insert(pending.end(), std::make_move_iterator(found.rbegin()),
                           std::make_move_iterator(found.rend()));
    }
    return false;
}

void close_input(CurrentInput& current) {
    if (current.stream == &current.file) close_text_input(current.file);
    current.stream = nullptr;
}
