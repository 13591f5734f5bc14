#include "inputs/file_names.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "io/break_flag.h"
#include "io/file_errors.h"
#include "io/process_end.h"
#include "io/file_open.h"
#include "platform/folders.h"
#include "text/compare.h"

void backslashes_to_slashes(std::string& s) { std::replace(s.begin(), s.end(), '\\', '/'); }

OptList file_name_values(const OptionLists& lists, char letter, const OptList& shorthand) {
    OptList values = select_letter(lists.strings, letter);
    for (OptNode& n : values) backslashes_to_slashes(n.text);
    expand_shorthand(values, shorthand);
    // A VORELFILES entry may itself be written with backslashes.
    for (OptNode& n : values) backslashes_to_slashes(n.text);
    return values;
}

bool names_no_file(std::string_view name) {
    return name.empty() || (name.size() >= 2 && name[0] == '/' && name[1] == '/');
}

namespace {

// Lists the folder at `path`, giving each entry to `each(entry)`; the
// folder's own description goes to `folder` when given. 0, or why the
// folder could not be listed. An interrupted open is made again unless the
// signal was a break. Running out of memory or descriptors is no folder
// that is missing: it ends the process. So does a listing that fails part
// way, as a failed read does: the entries it did not give would silently
// be no input at all.
template <class Each>
int list_entries(const char* path, FileInfo* folder, Each each) {
    FolderReader reader;
    int error;
    do {
        check_break();
        error = folder_open(reader, path, folder);
    } while (error == EINTR);
    if (error != 0) {
        if (error == ENOMEM) fail_lack_of_memory();
        errno = error;
        fail_if_out_of_descriptors(path);
        return error;
    }
    FolderEntry entry;
    int got;
    while ((got = folder_next(reader, entry)) > 0) {
        check_break();  // a folder may be large
        each(entry);
    }
    folder_close(reader);
    if (got < 0) fail_file_error(path, -got);
    return 0;
}

// The entry of `dir` whose name equals `component` without regard to case;
// of several, the first in byte order.
bool match_entry(const std::string& dir, std::string_view component, std::string& found) {
    const char* path = dir.empty() ? "." : dir.c_str();
    bool have = false;
    list_entries(path, nullptr, [&](const FolderEntry& e) {
        const std::string_view n = e.name;
        if (n.size() != component.size() || !equal_folded(n.data(), component.data(), n.size())) return;
        if (!have || n < std::string_view(found)) {
            found.assign(n);
            have = true;
        }
    });
    return have;
}

// `name` spelt as the folders hold it, matching each component without
// regard to case. False when some component has no match.
bool match_components(const std::string& name, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < name.size()) {
        if (name[i] == '/') {
            out.push_back('/');
            ++i;
            continue;
        }
        std::size_t j = name.find('/', i);
        if (j == std::string::npos) j = name.size();
        std::string_view component(name.data() + i, j - i);
        if (component == "." || component == "..") {
            out.append(component);
        } else {
            std::string found;
            if (!match_entry(out, component, found)) return false;
            out.append(found);
        }
        i = j;
    }
    return !out.empty();
}

// Tries the spellings of a name in their order until `attempt` succeeds.
template <class Attempt>
bool with_spellings(const std::string& name, Attempt attempt) {
    if (attempt(name)) return true;
    // Without a letter every spelling is the name itself: reading its
    // folders would find nothing new (a pattern like "*" would list the
    // whole folder once more just to learn that).
    if (!has_ascii_letter(name)) return false;
    std::string upper = upper_ascii(name);
    if (upper != name && attempt(upper)) return true;
    std::string matched;
    return match_components(name, matched) && matched != name && matched != upper &&
           attempt(matched);
}

bool exists(const std::string& path) {
    FileInfo info;
    return path_info(path.c_str(), info, false) == 0;
}

bool is_directory(const std::string& path) {
    FileInfo info;
    return path_info(path.c_str(), info) == 0 && info.kind == FileKind::Folder;
}

}  // namespace

namespace {

// Why a name did not open: the reason of the spelling that found the file
// (it is there, yet did not open), else that of the name's exact spelling.
struct OpenFailure {
    int exact = 0, found = 0;
    void note(int error, bool exact_spelling) {
        if (exact_spelling && exact == 0) exact = error;
        if (found == 0 && error != ENOENT && error != ENOTDIR) found = error;
    }
    int reason() const { return found ? found : exact ? exact : ENOENT; }
};

// 0 when the file opened, else why not.
int open_for_reading(TextInput& in, const std::string& path, FileId* id, bool regular_only) {
    int fd = open_read_retrying(path.c_str(), regular_only ? ReadOpen::InputNoWait : ReadOpen::Input);
    if (fd < 0) return errno;
    FileInfo info;
    const bool known = file_info(fd, info) == 0;
    if (!known || info.kind == FileKind::Folder || (regular_only && info.kind != FileKind::Regular)) {
        // A folder, or a FIFO or device that a listing gave (not opened, as
        // it could wait for ever).
        const int error = known && info.kind == FileKind::Folder ? EISDIR : ENXIO;
        file_close(fd);
        return error;
    }
    attach_text_input(in, fd, true);
    in.name = path;
    in.never_waits = info.kind == FileKind::Regular;
    if (in.never_waits && info.size > 0) in.known_size = in.expected_bytes = static_cast<std::size_t>(info.size);
    if (in.never_waits) in.regular_file = info.id;
    if (id) *id = info.id;
    return 0;
}
}  // namespace

bool open_read_file(TextInput& in, const std::string& name, FileId* id, bool listed,
                    std::string* spelling, int* error) {
    OpenFailure failure;
    auto attempt = [&](const std::string& path) {
        const int e = open_for_reading(in, path, id, listed);
        if (e != 0) {
            failure.note(e, path == name);
            return false;
        }
        if (spelling) *spelling = path;
        return true;
    };
    const bool opened = !names_no_file(name) && (listed ? attempt(name) : with_spellings(name, attempt));
    if (!opened && error) *error = failure.reason();
    return opened;
}

bool open_read_spelling(TextInput& in, const std::string& spelling) {
    return !names_no_file(spelling) && open_for_reading(in, spelling, nullptr, false) == 0;
}

bool find_read_file(const std::string& name, bool listed, FileInfo& info) {
    if (names_no_file(name)) return false;
    // As open_for_reading takes a file, without opening it: nothing waits
    // on a FIFO, nothing is read from a device.
    auto attempt = [&](const std::string& path) {
        return path_info(path.c_str(), info) == 0 && info.kind != FileKind::Folder &&
               (!listed || info.kind == FileKind::Regular);
    };
    return listed ? attempt(name) : with_spellings(name, attempt);
}

void read_only_as_it_stands(TextInput& in) {
    FileInfo info;
    if (file_info(in.fd, info) != 0 || info.kind != FileKind::Regular || info.size < 0) return;
    read_only_up_to(in, info.size);
}

void read_only_up_to(TextInput& in, int64_t size) {
    if (size < 0) return;
    // Standard input may already be part way into the file.
    const int64_t at = file_position(in.fd);
    const int64_t left = at >= 0 && at <= size ? size - at : at > size ? 0 : size;
    if (static_cast<std::size_t>(left) < in.read_budget) in.read_budget = static_cast<std::size_t>(left);
}

std::string write_target(const std::string& name) {
    if (names_no_file(name)) return std::string();
    std::string target;
    std::string upper = upper_ascii(name);
    // An existing file under any spelling is the one written. The spelling
    // the folder search gives needs no look: the folders listed it.
    const bool existing = with_spellings(name, [&](const std::string& path) {
        if ((path == name || path == upper) && !exists(path)) return false;
        target = path;
        return true;
    });
    if (!existing) {
        // A new file: its folder is found like any name, its own part is
        // spelt as given.
        target = name;
        std::size_t cut = name.find_last_of('/');
        if (cut != std::string::npos && cut > 0) {
            std::string dir = name.substr(0, cut);
            std::string found;
            if (!is_directory(dir)) {
                if (is_directory(upper.substr(0, cut))) target = upper.substr(0, cut) + name.substr(cut);
                else if (match_components(dir, found)) target = found + name.substr(cut);
            }
        }
    }
    return target;
}

bool open_write_file(OutStream& out, const std::string& name, bool append) {
    const std::string target = write_target(name);
    return !target.empty() && open_out_file(out, target.c_str(), append);
}

bool list_directory(const std::string& dir, DirListing& out, bool listed, int* error) {
    OpenFailure failure;
    auto attempt = [&](const std::string& path) {
        struct Keyed {
            std::string upper, name;  // sorted by the first, ties by the second
            bool folder, regular;
            uint64_t inode;
            bool operator<(const Keyed& o) const { return upper != o.upper ? upper < o.upper : name < o.name; }
        };
        std::vector<Keyed> keyed;
        FileInfo folder;
        const int e = list_entries(path.c_str(), &folder, [&](const FolderEntry& entry) {
            keyed.push_back(Keyed{upper_ascii(entry.name), std::string(entry.name), entry.is_folder,
                                  entry.is_regular, entry.index});
        });
        if (e != 0) {
            failure.note(e, path == dir);
            return false;
        }
        std::sort(keyed.begin(), keyed.end());
        out.path = path;
        out.id = folder.id;
        out.entries.clear();
        out.entries.reserve(keyed.size());
        out.folders.assign(keyed.size(), false);
        out.regular.assign(keyed.size(), false);
        out.inodes.assign(keyed.size(), 0);
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            out.entries.push_back(std::move(keyed[i].name));
            out.folders[i] = keyed[i].folder;
            out.regular[i] = keyed[i].regular;
            out.inodes[i] = keyed[i].inode;
        }
        return true;
    };
    const bool listed_ok = listed ? attempt(dir) : with_spellings(dir, attempt);
    if (!listed_ok && error) *error = failure.reason();
    return listed_ok;
}
