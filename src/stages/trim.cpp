/*
 * Folds the -T0, -T1 and -T2 numbers into one trim mode, then trims each line's blanks in that
 * mode, raising the trim event only when something was removed.
 */
#include "stages/trim.h"

TrimSettings read_trim_settings(const OptionLists& lists) {
    TrimSettings s;
    const bool both = has_letter_number(lists.numbers, 'T', 0);
    const bool lead = has_letter_number(lists.numbers, 'T', 1);
    const bool trail = has_letter_number(lists.numbers, 'T', 2);
    // -T1 together with -T2 means both ends, just as -T0 does.
    if (both || (lead && trail)) s.mode = TrimMode::Both;
    else if (lead) s.mode = TrimMode::Leading;
    else if (trail) s.mode = TrimMode::Trailing;
    s.active = s.mode != TrimMode::None;
    return s;
}

Pass trim_stage(const TrimSettings& s, TrimState&, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    // Counting first leaves a line with nothing to trim unedited.
    if (trim_count(line.text(), s.mode) == 0) return Pass::Keep;
    trim_blanks(line.edit(), s.mode);
    ev.raise(EventTrim);
    return Pass::Keep;
}
