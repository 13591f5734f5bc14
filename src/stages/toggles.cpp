#include "stages/toggles.h"

TogglesSettings read_toggles_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass toggles_stage(const TogglesSettings& s, TogglesState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
