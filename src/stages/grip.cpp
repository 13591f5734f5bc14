/*
 * Decides for each line whether any of the grip strings matches (or, with -J, all of them), and
 * lets a window of later lines pass after each hit. grip_line uses a matcher built once per run
 * when the mode looks for plain strings, and otherwise compares string by string. grip_begin must
 * run before grip_verdict so that the window starts closed.
 */
#include "stages/grip.h"

GripSettings read_grip_settings(const OptionLists& lists) {
    GripSettings s;
    s.strings = texts_of(lists.strings, 'g');
    s.active = !s.strings.empty();
    s.mode = static_cast<CompareMode>(first_number(lists.numbers, 'G', default_compare_mode));
    s.all_required = has_letter_number(lists.numbers, 'J', 1) || has_letter_number(lists.numbers, 'J', 0);
    s.window = static_cast<int16_t>(first_number(lists.numbers, '!', 0));
    return s;
}

bool grip_test(std::string_view line, const std::vector<std::string>& strings, CompareMode mode,
               bool all_required) {
    if (strings.empty() || line.empty()) return false;
    for (const std::string& g : strings) {
        const bool r = compare_by_mode(g, line, mode);
        if (r != all_required) return r;  // any-mode: first hit; all-mode: first miss
    }
    // Reaching the end means all-mode met no miss (true) and any-mode met no hit (false).
    return all_required;
}

MultiMatcher* grip_matcher(const GripSettings& s, GripState& st) {
    if (!finds_plain_string(s.mode) || s.strings.empty()) return nullptr;
    if (!st.matcher) {
        // An empty string is found in every line that is not empty in these
        // modes, as compare_by_mode answers.
        st.matcher = build_multi_matcher(
            s.strings, MultiMatchSettings{ignores_case(s.mode), EmptyString::InEveryLine, MatchEngine::Chosen});
    }
    return st.matcher.get();
}

bool grip_line(const GripSettings& s, GripState& st, std::string_view line) {
    MultiMatcher* m = grip_matcher(s, st);
    if (!m) return grip_test(line, s.strings, s.mode, s.all_required);
    return s.all_required ? holds_all(*m, line) : holds_any(*m, line);
}

void grip_begin(const GripSettings& s, GripState& st) {
    if (st.started) return;
    // Guarded by started, so a later call in the run cannot reopen a closed window.
    st.since_grip = s.window;
    st.started = true;
}

Pass grip_verdict(const GripSettings& s, GripState& st, bool gripped, Events& ev) {
    if (gripped) {
        ev.raise(EventGrip);
        // A hit resets the count, opening the window again. With window 2, a hit followed by two
        // misses passes all three lines; a third miss is dropped with event 21.
        st.since_grip = 0;
        return Pass::Keep;
    }
    if (grip_window_open(s, st)) {
        ++st.since_grip;
        return Pass::Keep;
    }
    ev.raise(EventGripWindow);
    return Pass::Drop;
}

Pass grip_stage(const GripSettings& s, GripState& st, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    grip_begin(s, st);
    return grip_verdict(s, st, grip_line(s, st, line.text()), ev);
}
