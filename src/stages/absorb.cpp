#include "stages/absorb.h"

AbsorbSettings read_absorb_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass absorb_stage(const AbsorbSettings& s, AbsorbState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
