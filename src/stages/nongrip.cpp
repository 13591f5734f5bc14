/*
 * Collects the -~ values and the plain strings and drops each line that holds any of them, or all
 * of them under -J2/-J0. The matcher is compiled from these strings at the first test and kept in
 * the state for every later line.
 */
#include "stages/nongrip.h"
#include "stages/no_case.h"

NonGripSettings read_nongrip_settings(const OptionLists& lists) {
    NonGripSettings s;
    s.strings = texts_of(lists.strings, '~');
    // The plain strings come after the -~ values in the one list.
    s.strings.insert(s.strings.end(), lists.plain.begin(), lists.plain.end());
    s.active = !s.strings.empty();
    s.all_required = has_letter_number(lists.numbers, 'J', 2) || has_letter_number(lists.numbers, 'J', 0);
    s.ignore_case = read_no_case(lists).nongrip;
    return s;
}

MultiMatcher* nongrip_matcher(const NonGripSettings& s, NonGripState& st) {
    if (s.strings.empty()) return nullptr;
    // Built only once per state; every later call returns the same matcher.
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
    // Drop means the line holds the strings; Keep otherwise, also for an empty line.
    return nongrip_line(s, st, line.text()) ? Pass::Drop : Pass::Keep;
}
