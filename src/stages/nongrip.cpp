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

MultiMatcher* nongrip_matcher(const NonGripSettings& s, NonGripState& st) {
    if (s.strings.empty()) return nullptr;
    if (!st.matcher)
        st.matcher = build_multi_matcher(
            s.strings, MultiMatchSettings{s.ignore_case, EmptyString::NeverFound, MatchEngine::Chosen});
    return st.matcher.get();
}

bool nongrip_line(const NonGripSettings& s, NonGripState& st, std::string_view line) {
    MultiMatcher* m = nongrip_matcher(s, st);
    if (!m) return false;
    return s.all_required ? holds_all(*m, line) : holds_any(*m, line);
}

Pass nongrip_stage(const NonGripSettings& s, NonGripState& st, Line& line, Events& ev) {
    (void)ev;
    if (!s.active) return Pass::Keep;
    return nongrip_line(s, st, line.text()) ? Pass::Drop : Pass::Keep;
}
