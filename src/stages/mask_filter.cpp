#include "stages/mask_filter.h"

MaskFilterSettings read_mask_filter_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass mask_filter_stage(const MaskFilterSettings& s, MaskFilterState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
