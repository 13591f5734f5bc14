/*
 * Reads -t1/-t2 into settings and, for each line, finds the first ASCII letter that the chosen
 * direction changes. Only when such a letter exists is the line copied and converted, from that
 * index to its end, by convert_case_block.
 */
#include "stages/letter_case.h"

#include "text/case_block.h"

namespace {

// True for the 26 codes from `from` on: with from 'a' that is 'a'..'z', with 'A' it is 'A'..'Z'.
inline bool changes(char c, char from) { return c >= from && c <= from + 25; }

void convert_from(std::string& line, std::size_t start, bool to_upper) {
    convert_case_block(line.data() + start, line.size() - start, to_upper);
}

}  // namespace

LetterCaseSettings read_letter_case_settings(const OptionLists& lists) {
    LetterCaseSettings s;
    s.to_upper = has_letter_number(lists.numbers, 't', 1);
    // -t1 sets both flags; -t2 alone activates lowering.
    s.active = s.to_upper || has_letter_number(lists.numbers, 't', 2);
    return s;
}

std::size_t first_case_change(std::string_view line, bool to_upper) {
    const char from = to_upper ? 'a' : 'A';
    for (std::size_t i = 0; i < line.size(); ++i)
        if (changes(line[i], from)) return i;
    return std::string_view::npos;
}

Pass letter_case_stage(const LetterCaseSettings& s, LetterCaseState&, Line& line, Events&) {
    if (!s.active) return Pass::Keep;
    // Scanning first means a line with nothing to change is never copied by edit().
    const std::size_t at = first_case_change(line.text(), s.to_upper);
    if (at == std::string_view::npos) return Pass::Keep;
    convert_from(line.edit(), at, s.to_upper);
    return Pass::Keep;
}
