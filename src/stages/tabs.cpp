/*
 * Reads once whether -t0 is given and, on each line that holds a tab, turns its tabs into spaces
 * and raises the tabs event.
 */
#include "stages/tabs.h"

#include "text/blanks.h"

TabsSettings read_tabs_settings(const OptionLists& lists) {
    TabsSettings s;
    s.active = has_letter_number(lists.numbers, 't', 0);
    return s;
}

Pass tabs_stage(const TabsSettings& s, TabsState&, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    // Checking first means line.edit() is only called for a line that really has a tab.
    if (!has_tab(line.text())) return Pass::Keep;
    tabs_to_spaces(line.edit());
    ev.raise(EventTabs);
    return Pass::Keep;
}
