#include "stages/letter_case.h"

LetterCaseSettings read_letter_case_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass letter_case_stage(const LetterCaseSettings& s, LetterCaseState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
