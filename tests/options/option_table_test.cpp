// The option table lists every option letter: its classes are the fixed
// ones (flags, numbers, strings), each letter stands in it once, and the recognition of option
// strings asks it for every character.
#include <gtest/gtest.h>

#include <string>

#include "options/option_store.h"
#include "options/option_table.h"
#include "support/args.h"

namespace {

TEST(OptionTable, ClassesAreTheFixedOnesAndEachLetterStandsOnce) {
    EXPECT_STREQ(flag_letters, "hHvVa");
    EXPECT_STREQ(number_letters, "lLsSiIoOkKCMjJNnwWxX#/G+.cyYtT=&zZ!");
    EXPECT_STREQ(string_letters, "beBEqrQRdDgmuUpPfF^:<~;A$*`");
    std::size_t letters = 0;
    for (int c = 0; c < 256; ++c) {
        const OptionKind kind = option_kind(static_cast<char>(c));
        if (kind == OptionKind::None) continue;
        ++letters;
        int entries = 0;
        for (const OptionInfo& o : option_table)
            if (o.letter == static_cast<char>(c)) {
                ++entries;
                EXPECT_EQ(o.kind, kind) << static_cast<char>(c);
                EXPECT_NE(std::string(o.gloss), "") << static_cast<char>(c);
            }
        EXPECT_EQ(entries, 1) << static_cast<char>(c);
    }
    EXPECT_EQ(letters, std::size(option_table));
    EXPECT_EQ(option_kind('@'), OptionKind::Last);
    for (char c : {'\0', '-', '0', '9', '?', ' ', '%', '\\'})
        EXPECT_EQ(option_kind(c), OptionKind::None) << c;
}

// Every letter of the table makes an option string of its kind: a flag stands
// alone, a number takes digits, a string takes anything, '@' ends the option
// strings; a character outside the table makes a plain string.
TEST(OptionTable, EveryLetterIsRecognisedAsItsKind) {
    for (const OptionInfo& o : option_table) {
        const std::string letter(1, o.letter);
        std::vector<std::string> args;
        std::size_t count = 0;
        switch (o.kind) {
        case OptionKind::Flag: args = {"-" + letter, "-a"}; count = 2; break;
        case OptionKind::Number: args = {"-" + letter + "-12", "-a"}; count = 2; break;
        case OptionKind::String: args = {"-" + letter + "?? -x", "-a"}; count = 2; break;
        case OptionKind::Last: args = {"-" + letter, "-a"}; count = 1; break;
        case OptionKind::None: break;
        }
        EXPECT_EQ(count_option_strings(with_program(args)), count) << o.letter;
        if (o.kind != OptionKind::String) {
            EXPECT_EQ(count_option_strings(with_program({"-" + letter + "?"})), 0u) << o.letter;
        }
    }
}

}  // namespace
