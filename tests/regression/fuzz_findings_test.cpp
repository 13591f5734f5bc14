// Faults that fuzzing found, each kept as the input that showed it, run
// through the same functions that failed.
#include <gtest/gtest.h>

#include <string>

#include "options/option_store.h"
#include "stages/letters.h"
#include "stages/words.h"

namespace {
ArgList args_of(std::initializer_list<const char*> options) {
    ArgList a{"vorel"};
    for (const char* o : options) a.emplace_back(o);
    return a;
}

// A range repeated from 1 (-l1 -L1 -l1 -L4: [1,1] [1,4]) left a gap whose
// last position computed to -1, read as "no end": everything after the
// first character was cut. Repeating a range must cut what the range alone
// cuts.
TEST(FuzzFindings, RepeatedRangeFromOneCutsNoOpenGap) {
    struct Case {
        std::initializer_list<const char*> repeated, alone;
    };
    const Case cases[] = {
        {{"-l1", "-L1", "-l1", "-L4"}, {"-l1", "-L4"}},
        {{"-s1", "-S1", "-s1", "-S4"}, {"-s1", "-S4"}},
        {{"-l2", "-L2", "-l2", "-L5"}, {"-l2", "-L5"}},
        // The input of the fuzz run, reduced to its ranges: [1,1] [1,4] [5,-].
        {{"-Ll1", "-L-", "-Llzzzzzzzzzz-l1", "-l5l3", "-L1", "-L4l3"}, {"-l1"}},
    };
    const std::string line = "a b c d e f g h i j\n";
    for (const Case& c : cases) {
        OptionLists repeated = build_option_lists(args_of(c.repeated));
        OptionLists alone = build_option_lists(args_of(c.alone));
        std::string got = line, want = line;
        cut_letters(got, read_letters_settings(repeated).off);
        cut_letters(want, read_letters_settings(alone).off);
        EXPECT_EQ(got, want) << *c.repeated.begin();
        got = want = line;
        cut_words(got, read_words_settings(repeated).off);
        cut_words(want, read_words_settings(alone).off);
        EXPECT_EQ(got, want) << *c.repeated.begin();
    }
}
}  // namespace
