#include "stages/nongrip.h"
#include "stages/no_case.h"

#include "text/compare.h"

NonGripSettings read_nongrip_settings(const OptionLists& lists) {
    NonGripSettings s;
    s.strings = texts_of(lists.strings, '~');
    s.strings.insert(s.strings.end(), lists.plain.begin(), lists.plain.end());
    s.active = !s.strings.empty();
    s.all_required = has_letter_number(lists.numbers, 'J', 2) || has_letter_number(lists.numbers, 'J', 0);
    s.ignore_case = read_no_case(lists).nongrip;
    return s;
}

bool nongrip_test(std::string_view line, const std::vector<std::string>& strings, bool all_required,
                  bool ignore_case) {
    for (const std::string& t : strings) {
        const bool found = find_end(line, t, ignore_case) > 0;
        if (found != all_required) return found;  // any-mode: first found; all-mode: first missing
    }
    return all_required && !strings.empty();
}

Pass nongrip_stage(const NonGripSettings& s, NonGripState& st, Line& line, Events& ev) {
    (void)st;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return nongrip_test(line.text(), s.strings, s.all_required, s.ignore_case) ? Pass::Drop : Pass::Keep;
}
