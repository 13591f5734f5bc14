#include "stages/trim.h"

TrimSettings read_trim_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass trim_stage(const TrimSettings& s, TrimState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
