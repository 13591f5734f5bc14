// Recognition of option strings, the three lists, code runs, shorthands and
// ranges.
#include <gtest/gtest.h>

#include "options/option_store.h"
#include "support/args.h"

// Ranges print as [first, last] in failure messages (found beside Range).
static void PrintTo(const Range& r, std::ostream* os) {
    *os << "[" << r.first << ", " << r.last << "]";
}

namespace {

// An argument list, without the program name that with_program puts in front, and how many option
// strings count_option_strings should find at its head.
struct CountCase {
    std::vector<std::string> args;
    std::size_t count;
};

TEST(OptionStrings, RecognitionEndsAtTheFirstPlainString) {
    // A string counts only if it is made wholly of option letters and their values: '-i5-3' (stray
    // characters after a number) and '-a5' (digits after a flag) are plain, so the count stops at
    // 0. In '-i5gfoo bar' the g value takes the rest of the string, space and all, so only the
    // next string 'x' is plain.
    const CountCase cases[] = {
        {{"-@", "-x"}, 1},
        {{"-a@q", "-x"}, 1},           // '@' before the first string letter ends the options
        {{"-qa@", "-x"}, 2},           // '@' inside the q value does not
        {{"-", "-x"}, 2},              // a lone '-' is an option string
        {{"--", "-x"}, 0},
        {{"-5"}, 0},
        {{"-i-5", "-i5"}, 2},
        {{"-i5-3"}, 0},
        {{"-a5"}, 0},
        {{"-i5gfoo bar", "x", "-a"}, 1},
        {{""}, 0},
        {{"plain", "-a"}, 0},
        {{"-aq", "-y"}, 2},
    };
    // The first argument is printed on failure to tell the cases apart.
    for (const CountCase& c : cases)
        EXPECT_EQ(count_option_strings(with_program(c.args)), c.count) << c.args[0];
}

TEST(OptionStrings, NumbersKeepTheirLow16BitsAndPlusIsALetter) {
    // Five strings give six numbers. In '-x+5' the x has no digits and holds 0, and '+' starts a
    // second number with 5. '-I-' is a sign without digits and also holds 0.
    OptionLists l = build_option_lists(with_program({"-x+5", "-i-3", "-I-", "-N70000", "-ai5gfoo"}));
    ASSERT_EQ(l.numbers.size(), 6u);
    EXPECT_EQ(l.numbers[0].letter, 'x');
    EXPECT_EQ(l.numbers[0].number, 0);
    EXPECT_EQ(l.numbers[1].letter, '+');
    EXPECT_EQ(l.numbers[1].number, 5);
    EXPECT_EQ(l.numbers[2].number, -3);
    EXPECT_EQ(l.numbers[3].number, 0);
    // 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(l.numbers[4].number, static_cast<int16_t>(70000 - 65536));
    EXPECT_EQ(l.numbers[5].letter, 'i');
    EXPECT_EQ(l.numbers[5].number, 5);
    ASSERT_EQ(l.flags.size(), 1u);
    EXPECT_EQ(l.flags[0].letter, 'a');
    ASSERT_EQ(l.strings.size(), 1u);
    EXPECT_EQ(l.strings[0].text, "foo");
}

TEST(OptionStrings, PlainStringsFollowTheOptions) {
    // Once a plain string is met, everything after it is plain, even '-two', which looks like an
    // option.
    OptionLists l = build_option_lists(with_program({"-gx", "one", "-two"}));
    EXPECT_EQ(l.plain, (std::vector<std::string>{"one", "-two"}));
}

// An argument list and the (letter, text) pairs expected in the string list, in order.
struct CodeCase {
    std::vector<std::string> args;
    std::vector<std::pair<char, std::string>> values;
};

TEST(CodeRuns, CharacterCodesJoinTheNextStringValue) {
    // A code goes in front of the next string value ('-/32' then '-qcd' gives ' cd'). With no
    // later value it ends the last one ('-/33' gives 'ab!'), and with no string value at all it is
    // dropped. Two g values with a code between come out as one text 'ab cd'. After the zero byte
    // from 256, neither 66 nor the later '-gb' shows.
    const CodeCase cases[] = {
        {{"-/65gx"}, {{'g', "Ax"}}},
        {{"-gab", "-/32", "-gcd"}, {{'g', "ab cd"}}},
        {{"-gab", "-/32", "-qcd"}, {{'g', "ab"}, {'q', " cd"}}},
        {{"-gab", "-/33"}, {{'g', "ab!"}}},
        {{"-/255$;"}, {{'$', "\xff;"}}},
        {{"-/65"}, {}},
        {{"-/0/65gx"}, {{'g', "Ax"}}},          // 0 contributes nothing
        {{"-ga", "-/256/66", "-gb"}, {{'g', "a"}}},  // a zero byte ends the value
    };
    for (const CodeCase& c : cases) {
        OptionLists l = build_option_lists(with_program(c.args));
        std::vector<std::pair<char, std::string>> got;
        // Only letter and text are compared.
        for (const OptNode& n : l.strings) got.emplace_back(n.letter, n.text);
        EXPECT_EQ(got, c.values) << c.args[0];
    }
}

TEST(Shorthand, NumberedNamesReplaceWholeValues) {
    // The empty piece between ';;' is kept but the trailing ';' adds none, so there are three
    // names, the second empty.
    OptList shorthand = split_to_list("a.txt;;c.txt;", ';', 0);
    ASSERT_EQ(shorthand.size(), 3u);
    // '//N' is replaced by name N, even as '//1x', and name 2 is the empty one. '//4' is past the
    // three names and '//0' names none, so both stay as they are, and so does the single-slash
    // '/1'.
    OptList values = split_to_list("//1x;//2;//3;//4;//0;/1", ';', 'f');
    EXPECT_TRUE(expand_shorthand(values, shorthand));
    std::vector<std::string> texts;
    for (const OptNode& n : values) texts.push_back(n.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a.txt", "", "c.txt", "//4", "//0", "/1"}));
}

TEST(Shorthand, DoubleSlashListsSplitInPlace) {
    OptList l;
    // '//a;b;c' becomes three entries where it stood. '//' alone adds nothing, and '//;d;' gives
    // an empty entry and 'd'. Entries without '//' are left alone.
    for (const char* t : {"x", "//a;b;c", "//", "//;d;", "y"}) {
        OptNode n;
        n.letter = 'F';
        n.text = t;
        n.has_text = true;
        l.push_back(n);
    }
    EXPECT_TRUE(split_double_slash(l, ';'));
    std::vector<std::string> texts;
    for (const OptNode& n : l) texts.push_back(n.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "a", "b", "c", "", "d", "y"}));
}

TEST(Split, EmptyPiecesAndTrailingSeparator) {
    // An empty text gives no pieces. ';a;;b;' gives four: the leading empty piece, 'a', the empty
    // middle and 'b'.
    EXPECT_TRUE(split_to_list("", ';', 0).empty());
    EXPECT_EQ(split_to_list(";a;;b;", ';', 0).size(), 4u);
}

// Ranges from the number options with 'i' opening and 'I' closing a range; off selects the
// complement form tested below.
RangeList ranges_of(std::vector<std::string> args, bool off) {
    return build_ranges(build_option_lists(with_program(args)).numbers, 'i', 'I', off);
}

TEST(Ranges, BuiltFromOnAndOffNumbers) {
    using R = RangeList;
    // A last of -1 means the range has no end, and an off number with no on before it closes a
    // range that starts at 1.
    EXPECT_EQ(ranges_of({"-I5"}, false), (R{{1, 5}}));
    EXPECT_EQ(ranges_of({"-i3"}, false), (R{{3, -1}}));
    EXPECT_EQ(ranges_of({"-i3", "-I5", "-i8"}, false), (R{{3, 5}, {8, -1}}));
    EXPECT_EQ(ranges_of({"-I3", "-i5"}, false), (R{{1, 3}, {5, -1}}));
    EXPECT_EQ(ranges_of({"-i2", "-I4", "-i6", "-I8"}, false), (R{{2, 4}, {6, 8}}));
    // An on number of 1 or 0 with no off after it leaves the list empty, as do off numbers of 0 or
    // below.
    EXPECT_EQ(ranges_of({"-i1"}, false), R{});
    EXPECT_EQ(ranges_of({"-i0"}, false), R{});
    EXPECT_EQ(ranges_of({"-i5", "-I5"}, false), (R{{5, 5}}));
    EXPECT_EQ(ranges_of({"-I0", "-I-2"}, false), R{});
    EXPECT_EQ(ranges_of({"-i2", "-I4", "-I6"}, false), (R{{2, 4}}));  // an off without an on
}

TEST(Ranges, ComplementAsZeroBasedOffPositions) {
    using R = RangeList;
    // Keep 3..5: off 0..1 and 5.. (0-based).
    EXPECT_EQ(ranges_of({"-i3", "-I5"}, true), (R{{0, 1}, {5, -1}}));
    // Keep 1..2 and 5..: off 2..3 only.
    EXPECT_EQ(ranges_of({"-I2", "-i5"}, true), (R{{2, 3}}));
    // Keeping 4 onward leaves only the 0-based positions 0..2 off, and that range is closed.
    EXPECT_EQ(ranges_of({"-i4"}, true), (R{{0, 2}}));
}

TEST(Ranges, TestInsideBetweenAndPast) {
    OptionLists l = build_option_lists(with_program({"-i3", "-I5", "-i8"}));
    RangeList open = build_ranges(l.numbers, 'i', 'I', false);
    // range_test gives 0 inside a range and 1 before or between ranges. 9 and 100000 both lie in
    // the open range from 8. Past a closed last range it gives 2; -1 counts as before, and an
    // empty list gives 1.
    EXPECT_EQ(range_test(open, 1), 1);
    EXPECT_EQ(range_test(open, 4), 0);
    EXPECT_EQ(range_test(open, 6), 1);
    EXPECT_EQ(range_test(open, 9), 0);
    EXPECT_EQ(range_test(open, 100000), 0);   // full counters, no 16-bit wrap
    OptionLists l2 = build_option_lists(with_program({"-i3", "-I5"}));
    RangeList closed = build_ranges(l2.numbers, 'i', 'I', false);
    EXPECT_EQ(range_test(closed, 6), 2);
    EXPECT_EQ(range_test(closed, -1), 1);
    EXPECT_EQ(range_test(RangeList{}, 7), 1);
}

TEST(Scanner, FindsLettersOnlyAmongOptionLetters) {
    // ';' is a string letter. It is found in '-a;' and '-;' (indexes 1 and 3, the program name
    // being 0), but not inside the g value of '-g;x' or in the plain string.
    ArgList args = with_program({"-a;", "-g;x", "-;", "plain;"});
    std::size_t count = count_option_strings(args);
    OptionScanner scan;
    std::size_t index = 0, offset = 0;
    std::vector<std::size_t> hits;
    while (find_option_letter(scan, args, count, ';', index, offset)) hits.push_back(index);
    EXPECT_EQ(hits, (std::vector<std::size_t>{1, 3}));
}

TEST(Lookups, SelectPairRenumbersAndExtremes) {
    OptionLists l = build_option_lists(with_program({"-j1", "-j3", "-j2", "-N4", "-N-1"}));
    // Of the j numbers 1, 3 and 2, two come back, numbered 0 and 1.
    OptList pair = select_pair(l.numbers, 'j', 1, 2);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].number, 0);
    EXPECT_EQ(pair[1].number, 1);
    OptList n = select_letter(l.numbers, 'N');
    // The largest of the N numbers is 4 and the smallest -1.
    EXPECT_EQ(extreme_number(n, true), 4);
    EXPECT_EQ(extreme_number(n, false), -1);
}
}  // namespace
