/*
 * Holds the run's queue of input names and opens them one at a time. build_input_list takes the -f
 * values with their shorthands expanded. open_input pops the front name into CurrentInput, closing
 * the previous input first.
 */
#include "output/input_list.h"

std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

InputList build_input_list(const OptionLists& lists, const OptList& shorthand) {
    InputList list;
    OptList files = select_letter(lists.strings, 'f');
    expand_shorthand(files, shorthand);
    for (const OptNode& n : files) list.names.push_back(n.text);
    // With no -f at all, one empty name makes the run read standard input.
    if (list.names.empty()) list.names.push_back(std::string());
    return list;
}

OpenResult open_input(InputList& list, CurrentInput& current, const OutputRouting& routing,
                      Events& ev) {
    std::string entry = std::move(list.names.front());
    list.names.pop_front();
    close_input(current);
    if (entry.empty()) {
        current.name.clear();
        current.is_stdin = true;
        current.stream = &standard_input();
        return OpenResult::StandardInput;
    }
    current.is_stdin = false;
    // The upper-cased name is used in reports, while the file is opened under the name as given;
    // the name-match event is raised even when the open fails.
    current.name = upper_ascii(entry);
    bool opened = open_text_file(current.file, entry.c_str());
    report_name(routing, current.name, opened);
    ev.raise(EventNameMatch);
    if (opened) {
        ev.raise(EventFileOpened);
        current.stream = &current.file;
        return OpenResult::OpenedFile;
    }
    current.stream = nullptr;
    return OpenResult::NoFile;
}

void close_input(CurrentInput& current) {
    if (current.stream == &current.file) close_text_input(current.file);
    current.stream = nullptr;
}
