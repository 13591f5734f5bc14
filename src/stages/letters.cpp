#include "stages/letters.h"

LettersSettings read_letters_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass letters_stage(const LettersSettings& s, LettersState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
