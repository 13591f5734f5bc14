/*
 * Reads the line loop's settings from the option lists once, at the start of a run.
 */
#include "engine/run_settings.h"

LoopSettings read_loop_settings(const OptionLists& lists) {
    LoopSettings s;
    for (const OptNode& n : lists.strings)
        if (n.letter == ':') s.command_lines.push_back(n.text);
    // Any of -c0, -c1 or -c2 sets commands_only.
    for (int code = 0; code <= 2; ++code)
        if (has_letter_number(lists.numbers, 'c', code)) s.commands_only = true;

    s.in_ranges = build_ranges(lists.numbers, 'i', 'I', false);
    s.in_per_file = extreme_number(select_letters(lists.numbers, "iI"), false) < 0;
    s.out_ranges = build_ranges(lists.numbers, 'o', 'O', false);
    s.out_per_file = extreme_number(select_letters(lists.numbers, "oO"), false) < 0;

    OptList limits = select_letter(lists.numbers, 'N');
    if (!limits.empty()) {
        s.limit = extreme_number(limits, true);
        s.limit_per_file = extreme_number(limits, false) < 0;
    }

    s.y0 = has_letter_number(lists.numbers, 'y', 0);
    s.y1 = has_letter_number(lists.numbers, 'y', 1);
    // With both -y0 and -y1 given, -y1 wins.
    if (s.y0 && s.y1) s.y0 = false;
    s.Y0 = has_letter_number(lists.numbers, 'Y', 0);
    // -Y0 overrides both, leaving y0 on and y1 off.
    if (s.Y0) {
        s.y0 = true;
        s.y1 = false;
    }
    return s;
}
