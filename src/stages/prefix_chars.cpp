#include "stages/prefix_chars.h"

PrefixCharsSettings read_prefix_chars_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass prefix_chars_stage(const PrefixCharsSettings& s, PrefixCharsState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
