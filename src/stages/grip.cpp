#include "stages/grip.h"

GripSettings read_grip_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass grip_stage(const GripSettings& s, GripState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
