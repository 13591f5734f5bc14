// The mask filter: its four results, the boundary test against the
// pre-marks, separators normalised to the first post-mark, and mark_set. The
// table runs the stage on each line with its options read as a run reads
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/mask_filter.h"
#include "support/stage_run.h"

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

// What the filter made of a line, as the stage shows it: event 8 when
// something was kept, and a copy of the line when it changed.
enum MaskResult {
    MaskEmptyLine,    // the line was empty: no event, the line left as it was
    MaskKeptSame,     // something kept, the line unchanged: event 8, no copy
    MaskKeptChanged,  // something kept, the line changed: event 8, a new line
    MaskNowEmpty,     // nothing kept: no event, the line is now empty
};

struct MaskCase {
    const char* name;
    std::vector<std::string> masks;  // -m values
    std::vector<int> k;   // -k values (none: default)
    std::vector<int> K;   // -K values (none: default)
    bool ignore_case;     // -C3
    std::string line;
    std::string out;
    MaskResult result;
};

class MaskFilterTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskFilterTable, LineAndResult) {
    const MaskCase& c = GetParam();
    std::vector<std::string> options = {"-x8"};
    for (const std::string& m : c.masks) options.push_back("-m" + m);
    for (int v : c.k) options.push_back("-k" + std::to_string(v));
    for (int v : c.K) options.push_back("-K" + std::to_string(v));
    if (c.ignore_case) options.push_back("-C3");
    const StageRun r = run_stage<MaskFilterStage>(options, c.line);
    EXPECT_EQ(r.line, c.out);
    EXPECT_EQ(r.pass, Pass::Keep);
    EXPECT_EQ(r.event, c.result == MaskKeptSame || c.result == MaskKeptChanged);
    EXPECT_EQ(r.copied, c.result == MaskKeptChanged || c.result == MaskNowEmpty);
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
