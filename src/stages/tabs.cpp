#include "stages/tabs.h"

TabsSettings read_tabs_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass tabs_stage(const TabsSettings& s, TabsState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
