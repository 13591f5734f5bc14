// The password toggles: the marker list with its cyclic closure, the waiting
// phase, the flips of empty values and the compare modes, driven line by
// line through toggle_step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/toggles.h"

namespace {

struct Step {
    const char* line;
    int result;     // 0 none, 1 -p marker, 2 -P marker
    bool input_on;  // after the step
};

struct ToggleCase {
    const char* name;
    std::vector<std::pair<char, std::string>> values;  // letter, text
    bool cyclic;
    CompareMode mode;
    std::vector<Step> steps;
};

OptList nodes_of(const std::vector<std::pair<char, std::string>>& values) {
    OptList list;
    for (const auto& [letter, text] : values) {
        OptNode n;
        n.letter = letter;
        n.text = text;
        n.has_text = true;
        list.push_back(n);
    }
    return list;
}

class TogglePhases : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(TogglePhases, ResultsAndInputFlag) {
    const ToggleCase& c = GetParam();
    const ToggleList markers = build_toggle_list(nodes_of(c.values), c.cyclic);
    TogglesState st;  // a fresh run: the first marker, input on
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const int r = toggle_step(s.line, markers, c.mode, st.next, st.input_on);
        EXPECT_EQ(r, s.result) << "line " << i << " '" << s.line << "'";
        EXPECT_EQ(st.input_on, s.input_on) << "line " << i << " '" << s.line << "'";
    }
}

const ToggleCase toggle_cases[] = {
    {"p_marker_then_used_up", {{'p', "END"}}, false, 1,
     {{"a", 0, true}, {"the END", 1, false}, {"b", 0, false}, {"END", 0, false}}},
    {"P_marker_result_2", {{'P', "END"}}, false, 1,
     {{"a", 0, true}, {"END", 2, false}, {"END", 0, false}}},
    // An empty first value switches the input off before the first compare.
    {"empty_first_then_block", {{'p', ""}, {'p', "BEGIN"}, {'p', "END"}}, false, 1,
     {{"x", 0, false}, {"BEGIN", 1, true}, {"y", 0, true}, {"END", 1, false},
      {"BEGIN", 0, false}}},
    {"empty_first_then_block_cyclic", {{'p', ""}, {'P', "BEGIN"}, {'p', "END"}}, true, 1,
     {{"x", 0, false}, {"BEGIN", 2, true}, {"END", 1, false}, {"z", 0, false},
      {"BEGIN", 2, true}, {"y", 0, true}, {"END", 1, false}}},
    // The waiting phase ends the list at a last empty value without a flip.
    {"single_empty_value", {{'p', ""}}, false, 1, {{"a", 0, true}, {"b", 0, true}}},
    {"two_empty_values", {{'p', ""}, {'p', ""}}, false, 1, {{"a", 0, false}, {"b", 0, false}}},
    {"three_empty_values", {{'p', ""}, {'p', ""}, {'p', ""}}, false, 1,
     {{"a", 0, true}, {"b", 0, true}}},
    // Right after a match an empty last value does flip.
    {"empty_after_match_flips", {{'p', "A"}, {'p', ""}}, false, 1,
     {{"A", 1, true}, {"A", 0, true}}},
    {"two_empty_after_match_flip_twice", {{'p', "A"}, {'p', ""}, {'p', ""}}, false, 1,
     {{"A", 1, false}, {"A", 0, false}}},
    // A single non-empty marker is copied, so every match toggles.
    {"single_marker_cyclic", {{'p', "X"}}, true, 1,
     {{"a", 0, true}, {"X", 1, false}, {"b", 0, false}, {"X", 1, true}, {"c", 0, true},
      {"X", 1, false}}},
    {"single_P_marker_cyclic_keeps_letter", {{'P', "X"}}, true, 1,
     {{"X", 2, false}, {"X", 2, true}}},
    {"single_empty_cyclic_changes_nothing", {{'p', ""}}, true, 1, {{"a", 0, true}}},
    // Only the last two markers repeat.
    {"cycle_over_last_two", {{'p', "A"}, {'p', "B"}, {'p', "C"}}, true, 1,
     {{"A", 1, false}, {"C", 0, false}, {"B", 1, true}, {"C", 1, false}, {"A", 0, false},
      {"B", 1, true}, {"C", 1, false}}},
    {"cycle_with_empty_last", {{'p', "A"}, {'p', "B"}, {'p', ""}}, true, 1,
     {{"A", 1, false}, {"B", 1, false}, {"B", 1, false}, {"x", 0, false}}},
    {"cycle_with_empty_before_last", {{'p', "A"}, {'p', ""}, {'p', "C"}}, true, 1,
     {{"A", 1, true}, {"x", 0, true}, {"C", 1, true}, {"C", 1, true}}},
    {"last_two_empty_no_cycle", {{'p', "A"}, {'p', ""}, {'p', ""}}, true, 1,
     {{"A", 1, false}, {"A", 0, false}}},
    // Markers follow their compare mode; a read line keeps its newline.
    {"mode0_whole_line_sees_newline", {{'p', "END"}}, false, 0,
     {{"END\n", 0, true}, {"END", 1, false}}},
    {"mode10_wildcard", {{'p', "END*"}}, false, 10, {{"xEND\n", 0, true}, {"END\n", 1, false}}},
    {"mode1_case_significant", {{'p', "end"}}, false, 1, {{"END\n", 0, true}}},
    {"mode3_case_ignored", {{'p', "end"}}, false, 3, {{"The END\n", 1, false}}},
};

INSTANTIATE_TEST_SUITE_P(Toggles, TogglePhases, ::testing::ValuesIn(toggle_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToggleStep, UsedUpListChangesNothing) {
    const ToggleList markers = build_toggle_list(nodes_of({{'p', "A"}}), false);
    int next = toggle_none;
    bool on = false;
    EXPECT_EQ(toggle_step("A", markers, 1, next, on), 0);
    EXPECT_EQ(next, toggle_none);
    EXPECT_FALSE(on);
}

// The stage: event 2 for marker lines; -p lines and lines while the input is
// off are dropped.
TEST(TogglesStage, DropsAndEvents) {
    TogglesSettings s;
    s.markers = build_toggle_list(nodes_of({{'p', ""}, {'P', "BEGIN"}, {'p', "END"}}), false);
    s.active = true;
    TogglesState st;
    struct Expect {
        const char* line;
        Pass pass;
        bool event;
    };
    const Expect expected[] = {
        {"x", Pass::Drop, false},   {"BEGIN", Pass::Keep, true}, {"y", Pass::Keep, false},
        {"END", Pass::Drop, true},  {"z", Pass::Drop, false},
    };
    for (const Expect& e : expected) {
        Events ev;
        ev.has_request = true;
        ev.requested = 2;
        Line line;
        line.reset(e.line);
        EXPECT_EQ(toggles_stage(s, st, line, ev), e.pass) << e.line;
        EXPECT_EQ(ev.outcome == 2, e.event) << e.line;
        EXPECT_EQ(line.text(), e.line);
        EXPECT_FALSE(line.owned) << "a toggle never copies the line";
    }
}

}  // namespace
