/*
 * Reads the -x, -# and -. options into events and outcome settings, and can turn the written or
 * input line count into the outcome. read_events and read_outcome_settings run once on the option
 * lists. apply_line_count uses their result together with the final counters.
 */
#include "engine/outcome.h"

Events read_events(const OptionLists& lists) {
    Events ev;
    for (const OptNode& n : lists.numbers)
        if (n.letter == 'x') {
            ev.has_request = true;
            ev.requested = n.number;
            break;
        }
    return ev;
}

OutcomeSettings read_outcome_settings(const OptionLists& lists) {
    OutcomeSettings s;
    // Line counting is on only when the first -x value is 20. With no -x at all, the default of -1
    // leaves it off.
    s.count_lines = first_number(lists.numbers, 'x', -1) == 20;
    int sum = 0;
    int forced = 0;
    for (const OptNode& n : lists.numbers) {
        if (n.letter == '#') {
            sum += n.number;
            ++s.number_count;
        } else if (n.letter == '.') {
            forced += n.number;
            s.has_forced = true;
        }
    }
    // Both sums are cut to 16 bits.
    s.number_sum = static_cast<int16_t>(sum);
    s.forced = static_cast<int16_t>(forced);
    return s;
}

void apply_line_count(const OutcomeSettings& s, Events& ev, int32_t lines_written,
                      int32_t in_count) {
    if (!s.count_lines) return;
    int32_t v = s.number_sum;
    // For example, two -# values 3 and 4 give 7 + in_count. One -# value of 5 gives 5 +
    // lines_written. No -# values give lines_written alone.
    if (s.number_count > 0 && s.number_count % 2 == 0) v += in_count;
    else v += lines_written;
    ev.outcome = static_cast<int16_t>(v);
}
