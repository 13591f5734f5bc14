/*
 * Reads -a; when it is set, a line's blanks are edited only when that changes the line, so event
 * 12 means a real change.
 */
#include "stages/absorb.h"

#include "text/blanks.h"

AbsorbSettings read_absorb_settings(const OptionLists& lists) {
    AbsorbSettings s;
    s.active = has_letter(lists.flags, 'a');
    return s;
}

Pass absorb_stage(const AbsorbSettings& s, AbsorbState&, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    if (!absorb_would_change(line.text())) return Pass::Keep;
    absorb_blanks(line.edit());
    ev.raise(EventAbsorb);
    return Pass::Keep;
}
