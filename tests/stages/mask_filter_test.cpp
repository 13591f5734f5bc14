// The mask filter: its four results, the boundary test against the
// pre-marks, separators normalised to the first post-mark, and mark_set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/mask_filter.h"

namespace {

OptList numbers_of(char letter, const std::vector<int>& values) {
    OptList list;
    for (int v : values) {
        OptNode n;
        n.letter = letter;
        n.number = static_cast<int16_t>(v);
        list.push_back(n);
    }
    return list;
}

struct MarkSetCase {
    std::vector<int> values;
    std::string chars;
};

TEST(MarkSet, FromValues) {
    const MarkSetCase cases[] = {
        {{}, " \n"},              // none given: space and newline
        {{0}, ""},                // -k0 first: the empty set
        {{0, 45}, ""},
        {{45, 0, 46}, "-"},       // 0 ends the set
        {{44, 32}, ", "},         // order kept: the first is the separator
        {{256, 45}, "-"},         // a multiple of 256 adds nothing
        {{256}, ""},
        {{300}, ","},             // modulo 256
        {{-1}, "\xff"},
    };
    for (const MarkSetCase& c : cases)
        EXPECT_EQ(mark_set(numbers_of('k', c.values)), c.chars) << ::testing::PrintToString(c.values);
}

struct MaskCase {
    const char* name;
    std::vector<std::string> masks;
    std::vector<int> k;   // -k values (none: default)
    std::vector<int> K;   // -K values (none: default)
    bool ignore_case;
    std::string line;
    std::string out;
    int result;
};

class MaskFilterTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskFilterTable, LineAndResult) {
    const MaskCase& c = GetParam();
    const MarkSet pre = make_mark_set(mark_set(numbers_of('k', c.k)));
    const MarkSet post = make_mark_set(mark_set(numbers_of('K', c.K)));
    std::string line = c.line;
    EXPECT_EQ(mask_filter(line, c.masks, pre, post, c.ignore_case), c.result);
    EXPECT_EQ(line, c.out);
}

const MaskCase mask_cases[] = {
    {"empty_line", {"foo"}, {}, {}, false, "", "", MaskEmptyLine},
    {"kept_unchanged", {"foo"}, {}, {}, false, "foo", "foo", MaskKeptSame},
    {"newline_dropped", {"foo"}, {}, {}, false, "foo\n", "foo", MaskKeptChanged},
    {"words_in_line_order", {"foo"}, {}, {}, false, "foo bar foo baz\n", "foo foo", MaskKeptChanged},
    {"nothing_kept", {"foo"}, {}, {}, false, "nothing here", "", MaskNowEmpty},
    {"front_not_a_mark", {"foo"}, {}, {}, false, "xfoo foo", "foo", MaskKeptChanged},
    {"back_not_a_mark", {"foo"}, {}, {}, false, "foofoo foo", "foo", MaskKeptChanged},
    {"line_order_not_mask_order", {"bar", "foo"}, {}, {}, false, "a foo b bar c", "foo bar",
     MaskKeptChanged},
    {"two_blanks_one_separator", {"foo", "bar"}, {}, {}, false, "foo  bar", "foo bar",
     MaskKeptChanged},
    {"tab_is_no_mark", {"foo", "bar"}, {}, {}, false, "foo\tbar", "", MaskNowEmpty},
    {"newline_separator_kept", {"foo"}, {}, {}, false, "x\nfoo\nfoo", "foo\nfoo", MaskKeptChanged},
    {"all_kept_is_unchanged", {"foo", "bar"}, {}, {}, false, "foo bar", "foo bar", MaskKeptSame},
    {"case_significant", {"foo"}, {}, {}, false, "Foo bar", "", MaskNowEmpty},
    {"case_ignored_line_text", {"foo"}, {}, {}, true, "Foo bar", "Foo", MaskKeptChanged},
    {"empty_mask_finds_nothing", {""}, {}, {}, false, "foo", "", MaskNowEmpty},
    {"no_self_overlap", {"aa"}, {}, {}, false, "aa aaa", "aa", MaskKeptChanged},
    {"overlapping_masks_written_once", {"foo", "foo bar"}, {}, {}, false, "foo bar", "foo bar",
     MaskKeptSame},
    {"rejected_then_found_further", {"ab"}, {}, {}, false, "aab ab", "ab", MaskKeptChanged},
    // Other marks.
    {"no_post_marks", {"foo", "bar"}, {}, {0}, false, "foo bar", "foobar", MaskKeptChanged},
    {"no_pre_marks", {"foo"}, {0}, {}, false, "xfooy", "foo", MaskKeptChanged},
    {"dash_pre_mark", {"foo"}, {45}, {}, false, "a-foo-b", "foo", MaskKeptChanged},
    {"separator_normalised", {"foo"}, {45}, {}, false, "foo-x-foo", "foo foo", MaskKeptChanged},
    {"separator_comma", {"foo"}, {}, {44}, false, "a foo b foo", "foo,foo", MaskKeptChanged},
    // Boundaries are judged on the line as it entered: the comma written
    // behind 'foo' does not hide 'bar'.
    {"later_boundary_sees_entry_line", {"foo", "bar"}, {}, {44}, false, "foo bar", "foo,bar",
     MaskKeptChanged},
    {"blank_behind_occurrence_normalised_as_separator", {"foo", " bar"}, {}, {44}, false,
     "foo  bar", "foo, bar", MaskKeptChanged},
    // Searches see the entry line too, and the characters of an occurrence
    // are written as they stand, even where a separator was due.
    {"later_search_sees_entry_line", {"foo", " bar"}, {0}, {44}, false, "foo bar", "foo bar",
     MaskKeptSame},
    {"post_mark_separator_kept_as_is", {"foo"}, {}, {44, 32}, false, "foo foo", "foo foo",
     MaskKeptSame},
};

INSTANTIATE_TEST_SUITE_P(Masks, MaskFilterTable, ::testing::ValuesIn(mask_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stage leaves an unchanged line uncopied and reports event 8 only when
// something was kept.
TEST(MaskFilterStage, EventsAndCopies) {
    MaskFilterSettings s;
    s.active = true;
    s.masks = {"foo"};
    s.pre = make_mark_set(" \n");
    s.post = make_mark_set(" \n");
    MaskFilterState st;
    struct Expect {
        const char* in;
        const char* out;
        bool event;
        bool copied;
    };
    const Expect expected[] = {
        {"foo", "foo", true, false},
        {"foo bar\n", "foo", true, true},
        {"bar\n", "", false, true},
        {"", "", false, false},
    };
    for (const Expect& e : expected) {
        Events ev;
        ev.has_request = true;
        ev.requested = 8;
        Line line;
        line.reset(e.in);
        EXPECT_EQ(mask_filter_stage(s, st, line, ev), Pass::Keep);
        EXPECT_EQ(line.text(), e.out) << e.in;
        EXPECT_EQ(ev.outcome == 2, e.event) << e.in;
        EXPECT_EQ(line.owned, e.copied) << e.in;
    }
}

}  // namespace
