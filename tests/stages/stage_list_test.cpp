// The stage list: the fold runs the stages in list order and stops at the
// first that drops the line, the settings are read stage by stage, and the
// questions about active stages see every stage of the list, so a stage
// added to it is never passed over.
#include <gtest/gtest.h>

#include <string>

#include "stages/stage.h"
#include "support/args.h"

namespace {

// Stages that write their mark into the line and drop it when told to; each
// reads whether it is active from its own option letter (a string option:
// any value switches it on).
template <char Mark>
struct Marking {
    struct Settings {
        bool active = false;
        bool drop = false;
    };
    struct State {
        int lines = 0;
    };
    static Settings read(const OptionLists& lists) {
        Settings s;
        s.active = has_letter(lists.strings, Mark);
        return s;
    }
    static bool active(const Settings& s) { return s.active; }
    static Pass run(const Settings& s, State& st, Line& line, Events&) {
        if (!s.active) return Pass::Keep;
        ++st.lines;
        line.edit().push_back(Mark);
        return s.drop ? Pass::Drop : Pass::Keep;
    }
};

using A = Marking<'g'>;
using B = Marking<'m'>;
using C = Marking<'q'>;
using D = Marking<'d'>;
using Three = StageList<A, B, C>;

Three::Settings read_options(std::vector<std::string> args) {
    return Three::read(build_option_lists(with_program(std::move(args))));
}

TEST(StageList, RunsInListOrderUntilADrop) {
    Three::Settings s = read_options({"-q1", "-g1", "-m1"});
    Three::States st;
    Events ev;
    Line line;
    line.reset("x");
    EXPECT_EQ(Three::run(s, st, line, ev), Three::size);
    EXPECT_EQ(line.text(), "xgmq");  // the list's order, not the command line's

    s.get<B>().drop = true;
    line.reset("y");
    EXPECT_EQ(Three::run(s, st, line, ev), Three::position<B>);
    EXPECT_EQ(line.text(), "ygm");
    EXPECT_EQ(st.get<A>().lines, 2);
    EXPECT_EQ(st.get<C>().lines, 1);
}

TEST(StageList, InactiveStagesPassTheLine) {
    const Three::Settings s = read_options({"-m1"});
    Three::States st;
    Events ev;
    Line line;
    line.reset("x");
    EXPECT_EQ(Three::run(s, st, line, ev), Three::size);
    EXPECT_EQ(line.text(), "xm");
}

TEST(StageList, AsksEveryStageWhetherItIsActive) {
    static_assert(Three::position<A> == 0 && Three::position<C> == 2);
    static_assert(Three::holds<B> && !Three::holds<D>);
    struct Case {
        std::vector<std::string> options;
        bool other_than_b, other_than_a_c, before_b, before_c;
    };
    const Case cases[] = {
        {{}, false, false, false, false},
        {{"-g1"}, true, false, true, true},
        {{"-m1"}, false, true, false, true},
        {{"-q1"}, true, false, false, false},
        {{"-g1", "-m1", "-q1"}, true, true, true, true},
    };
    for (const Case& c : cases) {
        const Three::Settings s = read_options(c.options);
        const std::string what = ::testing::PrintToString(c.options);
        EXPECT_EQ(Three::any_active_except<B>(s), c.other_than_b) << what;
        EXPECT_EQ((Three::any_active_except<A, C>(s)), c.other_than_a_c) << what;
        EXPECT_EQ(Three::any_active_before<B>(s), c.before_b) << what;
        EXPECT_EQ(Three::any_active_before<C>(s), c.before_c) << what;
    }
}

}  // namespace
