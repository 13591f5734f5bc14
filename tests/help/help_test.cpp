// Help level detection, the program name, and the name in the help texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "help/help.h"
#include "support/args.h"
#include "support/run_vorel.h"

namespace {
// One row of the table: args are the words after the program path, level is the expected help
// level and h tells whether an option string carried the letter h.
struct LevelCase {
    const char* name;
    std::vector<std::string> args;  // without the program path
    int level;
    bool h;
};

class HelpLevel : public ::testing::TestWithParam<LevelCase> {};

// Both calls get the same count of option strings, and help_requested must be true exactly when
// the level is nonzero, so a row like bare_question (level 1, no h) also checks that a bare /?
// alone asks for help.
TEST_P(HelpLevel, LevelAndH) {
    const LevelCase& c = GetParam();
    ArgList args = with_program(c.args);
    HelpRequest r = help_level(args, count_option_strings(args));
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.h, c.h);
    EXPECT_EQ(help_requested(args, count_option_strings(args)), c.level != 0);
}

// A word counts only as it stands exactly: after the plain word abc, -H and -h give level 1
// without h, just like a bare /?; after -@ nothing counts, and in -gh the h belongs to the value
// of g, so that row gives level 0.
const LevelCase level_cases[] = {
    {"none", {"-a", "x"}, 0, false},
    {"h", {"-h"}, 1, true},
    {"h_among_letters", {"-i5h"}, 1, true},
    {"H", {"-H"}, 2, false},
    {"hH", {"-hH"}, 2, true},
    {"h_and_H_apart", {"-h", "-a", "-H"}, 2, true},
    {"hv", {"-hv"}, 1, true},
    {"bare_question", {"abc", "/?"}, 1, false},
    {"bare_dash_question", {"-?"}, 1, false},
    {"bare_slash_H_not_level_2", {"/H"}, 1, false},
    {"plain_dash_H_not_level_2", {"abc", "-H"}, 1, false},
    {"plain_dash_h", {"abc", "-h"}, 1, false},
    {"at_turns_words_plain", {"-@", "/?"}, 0, false},
    {"at_then_option_like_word", {"-a@", "-h"}, 0, false},
    {"h_in_value_is_no_letter", {"-gh"}, 0, false},
    {"h_in_value_with_bare_word", {"-gh", "/h"}, 1, false},
    {"word_must_be_exact", {"/??", "-h "}, 0, false},
};

// The row name becomes the test's suffix, so each name here must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Help, HelpLevel, ::testing::ValuesIn(level_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpProgramName, FromArgumentZero) {
    const struct {
        const char* arg0;
        const char* name;
    } cases[] = {
        {"C:\\TOOLS\\VOREL.EXE", "VOREL"},
        {"/usr/local/bin/vorel", "VOREL"},
        {"./My.Tool.bin", "MY.TOOL"},
        {"dir.x/name", "NAME"},
        {"a/b\\Lf-2", "LF-2"},
        {"vorel", "VOREL"},
        {"other", "VOREL"},
        {"", "VOREL"},
        {"/bin/.hidden", ""},
        {"/tmp/\xe4x.y", "\xe4X"},
    };
    // The name is the last path part after either slash kind, upper-cased with its last extension
    // dropped: ./My.Tool.bin gives MY.TOOL. The dotfile .hidden loses everything and gives an
    // empty name, while other and an empty arg0 both give VOREL.
    for (const auto& c : cases) EXPECT_EQ(help_program_name(c.arg0), c.name) << c.arg0;
}

// The name goes into the help in lower case, into the manual message as is.
TEST(WriteHelp, NameInTexts) {
    TempDir dir;
    const std::string path = dir.file("out");
    // Each row sets one of starts and whole and leaves the other null, which skips that check.
    const struct {
        HelpRequest request;
        const char* starts;    // expected right after the banner line
        const char* whole;     // complete output, when fixed here
    } cases[] = {
        {{2, true}, nullptr, "MY.TOOL manual not linked in this compact version."},
        {{1, true}, "\nusage     my.tool  [-options] [string1] [string2 etc]\n"
                    "helps     my.tool  -h (simple help)  my.tool -H (more help)  my.tool -hH (manual)\n",
         nullptr},
        {{0, false}, nullptr, ""},
    };
    for (const auto& c : cases) {
        OutStream out;
        // The level-0 row expects an empty file after earlier rows wrote to the same path, so
        // opening with false starts the file empty.
        ASSERT_TRUE(open_out_file(out, path.c_str(), false));
        write_help(out, c.request, "MY.TOOL");
        close_out_stream(out);
        std::string got = dir.read("out");
        if (c.whole) {
            EXPECT_EQ(got, c.whole);
        }
        if (c.starts) {
            // The banner's text is not fixed here, so the comparison starts just past its first
            // newline; the expected text then begins with the blank line after it.
            std::size_t banner_end = got.find('\n');
            ASSERT_NE(banner_end, std::string::npos);
            EXPECT_EQ(got.compare(banner_end + 1, std::strlen(c.starts), c.starts), 0) << got;
        }
    }
}
}  // namespace
