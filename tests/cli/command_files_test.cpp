// Tokenizing one command-file line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_files.h"

namespace {
// One row of the table: name becomes the test's name through the instantiation's name generator,
// line is the whole input with its newline, and tokens is what tokenize_command_line must return.
struct TokenCase {
    const char* name;
    std::string line;
    std::vector<std::string> tokens;
};

class Tokenize : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenize, Tokens) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(tokenize_command_line(c.line), c.tokens);
}

// The rows pin the rules down: blanks and tabs separate, and a quote opens a new token even inside
// one. The closing quote ends that token. Backslash-quote gives a quote, and any other backslash
// stays. An unclosed quote keeps the newline, but a quote with nothing after it at the end of the
// text adds no token.
const TokenCase token_cases[] = {
    {"blanks_separate", " \t-a  b\tc \n", {"-a", "b", "c"}},
    {"only_blanks", " \t \n", {}},
    {"empty_text", "", {}},
    {"quoted_token", "-a \"x y\" z\n", {"-a", "x y", "z"}},
    {"quote_inside_token_opens_next", "ab\"c d\"e\n", {"ab", "c d", "e"}},
    {"quote_inside_keeps_leading_blank", "ab\" c\"\n", {"ab", " c"}},
    {"two_quotes_empty_token", "a \"\" b\n", {"a", "", "b"}},
    {"two_quotes_after_token", "ab\"\"cd\n", {"ab", "", "cd"}},
    {"backslash_quote", "a\\\"b\n", {"a\"b"}},
    {"backslash_quote_in_quotes", "\"x \\\" y\" z\n", {"x \" y", "z"}},
    {"backslash_quote_twice", "a\\\"\\\"b\n", {"a\"\"b"}},
    {"double_backslash_quote", "a\\\\\"b\n", {"a\\\"b"}},
    {"backslash_ordinary", "a\\b c\\\n", {"a\\b", "c\\"}},
    {"backslash_then_blank_ends", "a\\ \"b\"\n", {"a\\", "b"}},
    {"leading_backslash_quote", "\\\"x\n", {"\"x"}},
    {"unclosed_quote_keeps_newline", "a \"b c\n", {"a", "b c\n"}},
    {"lone_quote_at_end_of_line", "a \"\n", {"a", "\n"}},
    {"quote_at_end_of_text", "a \"", {"a"}},
    {"token_then_quote_at_end_of_text", "ab\"", {"ab"}},
    {"closing_quote_splits", "\"a b\"c\n", {"a b", "c"}},
    {"quoted_option_value", "-gfoo \"-:two words\" -; -x7\n",
     {"-gfoo", "-:two words", "-;", "-x7"}},
    {"carriage_return_is_ordinary", "a\rb\n", {"a\rb"}},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, Tokenize, ::testing::ValuesIn(token_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds count tokens of "a", each followed by a blank, in 2 * count bytes: 32767 gives 65534
// bytes.
std::string tokens_line(std::size_t count) {
    std::string line;
    line.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) line += "a ";
    return line;
}

TEST(TokenizeLimit, At32767TokensIsAccepted) {
    EXPECT_EQ(tokenize_command_line(tokens_line(32767)).size(), 32767u);
}

// One token past the accepted 32767 must end the process with code 1 and "CMD too long." after a
// newline; the threadsafe style re-executes the test binary for the child.
TEST(TokenizeLimitDeathTest, MoreThan32767TokensIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(tokenize_command_line(tokens_line(32768)), ::testing::ExitedWithCode(1),
                "^\nCMD too long\\.$");
}
}  // namespace
