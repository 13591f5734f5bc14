#include "stages/nongrip.h"

NonGripSettings read_nongrip_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass nongrip_stage(const NonGripSettings& s, NonGripState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
