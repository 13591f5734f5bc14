// Command files of -<: the leading run, one run per non-blank line, the
// final run, and what does not count as a command file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/run_vorel.h"

namespace {
struct FileCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative name, content
    std::vector<std::string> args;
    std::string out;
    int status;
    std::vector<std::string> env = {};
    std::string input = "";
    std::string err = "";  // a command file that does not open is said there
};

class CommandFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(CommandFiles, Runs) {
    const FileCase& c = GetParam();
    TempDir dir;
    for (const auto& [name, content] : c.files) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        dir.write(name, content);
    }
    RunOptions o;
    o.env = c.env;
    o.input = c.input;
    RunOutput r = run_in(dir, c.args, o);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

// Lines that show which runs took place: each writes its -: text only.
const std::pair<std::string, std::string> file_a{"a", "-:A1 -c\n-:A2 -c\n"};
const std::pair<std::string, std::string> file_b{"b", "-:B1 -c\n"};
const std::pair<std::string, std::string> file_bad{"bad", "-:BAD -c\n"};

const FileCase file_cases[] = {
    {"leading_lines_final",
     {{"cmds", "-:one -c\n\n \t \n-:two -c -.4\n"}},
     {"-:lead", "-c", "-<cmds", "-:end", "-c"}, "leadonetwoend", 0},
    {"status_of_last_line", {{"cmds", "-:one -c -.5\n-:two -c -.6\n"}}, {"-<cmds"}, "onetwo", 6},
    {"status_of_final_run", {{"cmds", "-:one -c -.5\n"}}, {"-.3", "-c", "-<cmds", "-.7", "-c"},
     "one", 7},
    {"unopenable_alone_no_run", {}, {"-<nothere"}, "", 0, {}, "stdin\n",
     "vorel: nothere: No such file or directory\n"},
    {"unopenable_skipped", {file_a}, {"-<nothere", "-<a"}, "A1A2", 0, {}, "",
     "vorel: nothere: No such file or directory\n"},
    {"directory_skipped", {file_a, {"dir/x", ""}}, {"-<dir", "-<a"}, "A1A2", 0, {}, "",
     "vorel: dir: Is a directory\n"},
    {"empty_file", {{"empty", ""}}, {"-:lead", "-c", "-<empty", "-:end", "-c"}, "leadend", 0},
    {"blank_only_file", {{"blank", "\n  \n\t\n"}}, {"-<blank"}, "", 0, {}, "stdin\n"},
    {"between_first_and_last_in_no_run", {file_a, file_b},
     {"-<a", "-:mid", "-c", "-<b", "-:end", "-c"}, "A1A2B1end", 0},
    {"leading_run_up_to_last", {file_a, file_b},
     {"-:lead", "-c", "-<a", "-:mid", "-<b", "-:end", "-c"}, "leadmidA1A2B1end", 0},
    {"files_in_value_order", {file_a, file_b}, {"-<b", "-<a"}, "B1A1A2", 0},
    {"two_files_in_one_argument_is_one", {file_a, {"a-<b", "-:ab -c\n"}}, {"-<a-<b"}, "ab", 0},
    {"lt_in_string_value", {{"x", "-:BAD -c\n"}}, {"-g<x", "-:z<x", "-:no", "-c"}, "z<x", 0},
    {"lt_after_plain_string", {file_bad}, {"-:p", "-c", "plain", "-<bad"}, "p", 0},
    {"segments_in_line",
     {{"cmds", "-:foo -c -; \"-:two words\" -c\n"}}, {"-<cmds"}, "footwo words", 0},
    {"quoted_plain_ends_options",
     {{"cmds", "-:foo -c \"two words\" -; -:bar -c\n"}}, {"-<cmds"}, "foo", 0},
    {"lt_in_line_and_segment_ignored",
     {file_bad, {"cmds", "-:in -c -<bad -; -:seg -c -<bad\n"}}, {"-<cmds"}, "inseg", 0},
    {"code_run_joins_value", {{"cmds", "-:C -c\n"}}, {"-c/99", "-<mds"}, "C", 0},
    {"shorthand", {{"sub/cmds", "-:S -c\n"}}, {"-<//2"}, "S", 0, {"VORELFILES=none;sub/cmds"}},
    {"backslash_and_case", {{"sub/cmds", "-:S -c\n"}}, {"-<SUB\\Cmds"}, "S", 0},
    {"lines_read_stdin", {{"cmds", "-gx\n-:after -c\n"}}, {"-<cmds"}, "ax\nafter", 0, {},
     "ax\nb\n"},
    // A command file is opened before any run: one that a run writes is
    // read as it stood, one that did not exist cannot be opened, even when
    // the leading run made it; a line that writes its own file leaves the
    // lines after it (beyond the reader's first reads) to run.
    {"own_output_missing_before_the_run", {}, {"-^X", "-:lead", "-c", "-<X"}, "", 0, {}, "",
     "vorel: X: No such file or directory\n"},
    {"own_output_read_as_it_stood", {{"X", "-:one -c\n"}}, {"-^X", "-:lead", "-c", "-<X"}, "one", 0},
    {"line_writes_its_own_file", {{"cmds", "-:a -c -^cmds\n" + std::string(20000, '\n') + "-:b -c\n"}},
     {"-<cmds"}, "b", 0},
    // With -j10 the line arrives as 2978 characters and the rest; -X1 keeps
    // the over-capacity warning off the error stream.
    {"long_line_in_pieces",
     {{"long", "-X1 -:" + std::string(2972, 'a') + "-:bb -X1 -c\n"}}, {"-j10", "-c", "-<long"},
     std::string(2972, 'a') + "bb", 0},
};

INSTANTIATE_TEST_SUITE_P(E2e, CommandFiles, ::testing::ValuesIn(file_cases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
