#include "stages/replace.h"

ReplaceSettings read_replace_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass replace_stage(const ReplaceSettings& s, ReplaceState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
