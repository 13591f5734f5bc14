#include "stages/delimiters.h"

DelimitersSettings read_delimiters_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass delimiters_stage(const DelimitersSettings& s, DelimitersState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
