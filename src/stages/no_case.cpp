/*
 * -C0 sets all three flags; each of -C1..-C3 sets only its own.
 */
#include "stages/no_case.h"

NoCase read_no_case(const OptionLists& lists) {
    NoCase c;
    const bool all = has_letter_number(lists.numbers, 'C', 0);
    c.nongrip = all || has_letter_number(lists.numbers, 'C', 1);
    c.delimiters = all || has_letter_number(lists.numbers, 'C', 2);
    c.mask = all || has_letter_number(lists.numbers, 'C', 3);
    return c;
}
