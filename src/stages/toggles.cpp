#include "stages/toggles.h"

ToggleList build_toggle_list(const OptList& nodes, bool cyclic) {
    ToggleList list;
    list.reserve(nodes.size() + 1);
    for (const OptNode& n : nodes) {
        ToggleMarker m;
        m.text = n.text;
        m.letter = n.letter;
        list.push_back(std::move(m));
    }
    for (std::size_t i = 0; i + 1 < list.size(); ++i) list[i].next = static_cast<int>(i + 1);
    if (!cyclic || list.empty()) return list;

    const int z = static_cast<int>(list.size()) - 1;
    const int y = z - 1;
    if (y >= 0 && (!list[y].text.empty() || !list[z].text.empty())) {
        list[z].next = y;
    } else if (y < 0 && !list[z].text.empty()) {
        // A single marker: its copy makes every matching line toggle.
        ToggleMarker copy = list[z];
        copy.next = z;
        list.push_back(std::move(copy));
        list[z].next = z + 1;
    }
    // Two empty values or a single empty one: no loop, since a loop of
    // empty values would flip for ever without a line.
    return list;
}

TogglesSettings read_toggles_settings(const OptionLists& lists) {
    TogglesSettings s;
    const bool cyclic = has_letter_number(lists.numbers, '+', 2);
    s.markers = build_toggle_list(select_letters(lists.strings, "pP"), cyclic);
    s.active = !s.markers.empty();
    s.mode = static_cast<CompareMode>(first_number(lists.numbers, 'M', default_compare_mode));
    return s;
}

int toggle_step(std::string_view line, const ToggleList& markers, CompareMode mode, int& next,
                bool& input_on) {
    if (next < 0 || next >= static_cast<int>(markers.size())) return 0;

    // Waiting phase: empty values flip the input on their own; an empty value
    // that ends the list ends it without a flip.
    while (markers[next].text.empty()) {
        next = markers[next].next;
        if (next == toggle_none) return 0;
        input_on = !input_on;
    }

    const ToggleMarker& m = markers[next];
    if (!compare_by_mode(m.text, line, mode)) return 0;
    input_on = !input_on;
    const int result = m.letter == 'P' ? 2 : 1;

    // Empty values right after a match flip at once, the last one included.
    next = m.next;
    while (next != toggle_none && markers[next].text.empty()) {
        input_on = !input_on;
        next = markers[next].next;
    }
    return result;
}

Pass toggles_stage(const TogglesSettings& s, TogglesState& st, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    const int r = toggle_step(line.text(), s.markers, s.mode, st.next, st.input_on);
    if (r != 0) ev.raise(EventToggle);
    if (r == 1 || (r == 0 && !st.input_on)) return Pass::Drop;
    return Pass::Keep;
}
