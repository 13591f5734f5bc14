/*
 * Under -Y1 or -Y0, replaces every newline of the line with a space and raises the newlines event.
 */
#include "stages/newlines.h"

NewlinesSettings read_newlines_settings(const OptionLists& lists) {
    NewlinesSettings s;
    s.active = has_letter_number(lists.numbers, 'Y', 1) || has_letter_number(lists.numbers, 'Y', 0);
    return s;
}

Pass newlines_stage(const NewlinesSettings& s, NewlinesState&, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    // A line without a newline stays uncopied and raises no event.
    if (line.text().find('\n') == std::string_view::npos) return Pass::Keep;
    for (char& ch : line.edit())
        if (ch == '\n') ch = ' ';
    ev.raise(EventNewlines);
    return Pass::Keep;
}
