/*
 * Rebuilds the line with the joined -A text in front of each character of its body, then one
 * newline if the line had any trailing ones. The new line is built in the state's buffer and
 * swapped in.
 */
#include "stages/prefix_chars.h"

#include <cstring>

#include "text/blanks.h"

PrefixCharsSettings read_prefix_chars_settings(const OptionLists& lists) {
    PrefixCharsSettings s;
    s.text = join_texts(select_letter(lists.strings, 'A'));
    s.active = !s.text.empty();
    return s;
}

void prefix_chars(std::string_view line, std::string_view text, std::string& out) {
    const std::size_t body = body_length(line);
    const bool had_newline = body < line.size();

    bool duplicate = false;
    char placeholder = 0;
    std::string_view prefix = text;
    // The duplicate form needs the lead byte and a placeholder, so a one-byte text equal to the
    // lead is a plain prefix.
    if (text.size() >= 2 && text[0] == duplicate_form_lead) {
        duplicate = true;
        placeholder = text[1];
        prefix = text.substr(2);
    }

    const std::size_t block = prefix.size() + 1;
    // Each body character takes the prefix plus itself; e.g. prefix "ab" on body "xy" with a final
    // newline gives 2*3+1 = 7 characters.
    out.resize(body * block + (had_newline ? 1 : 0));
    char* w = out.data();
    for (std::size_t i = 0; i < body; ++i) {
        const char c = line[i];
        if (!prefix.empty()) std::memcpy(w, prefix.data(), prefix.size());
        // A newline or carriage return inside the body gets the prefix with the placeholder left
        // as it stands.
        if (duplicate && c != '\n' && c != '\r') {
            for (std::size_t k = 0; k < prefix.size(); ++k)
                if (prefix[k] == placeholder) w[k] = c;
        }
        w += prefix.size();
        *w++ = c;
    }
    if (had_newline) *w = '\n';
}

Pass prefix_chars_stage(const PrefixCharsSettings& s, PrefixCharsState& st, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    prefix_chars(line.text(), s.text, st.out);
    // swap_in leaves the previous owned buffer in st.out, reused for the next line.
    line.swap_in(st.out);
    ev.raise(EventPrefixChars);
    return Pass::Keep;
}
