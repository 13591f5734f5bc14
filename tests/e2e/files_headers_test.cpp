// Input headers, progress lines, name reports, the -^ file and the program
// path, byte for byte on standard output and standard error. The tests run
// without a terminal, so clearing the rest of a console line writes nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "support/args.h"
#include "support/run_vorel.h"

namespace {

// One table row: the options, the text fed to standard input, and the exact standard output and
// error expected; every row also expects status 0, even those naming files that do not open.
struct HeaderCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
};

// The cases share one folder: a.txt with two lines, e.txt empty, b.txt with one line, and the
// folder sub, which fails to open as an input and so gives the "Is a directory" message.
class FilesHeaders : public ::testing::TestWithParam<HeaderCase> {
protected:
    // Runs once before the first case, so every case sees the same files; the cases only read them
    // and never change the folder.
    static void SetUpTestSuite() {
        dir = new TempDir;
        dir->write("a.txt", "a1\na2\n");
        dir->write("e.txt", "");
        dir->write("b.txt", "b1\n");
        std::filesystem::create_directories(dir->file("sub"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static TempDir* dir;
};
TempDir* FilesHeaders::dir = nullptr;

// run_in runs the program in the shared folder, so the bare names in the options resolve there.
TEST_P(FilesHeaders, Streams) {
    const HeaderCase& c = GetParam();
    RunOutput r = run_in(*dir, c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 0);
}

// Empty, then a.txt, then empty again: only the second input writes lines, so headers of the empty
// inputs show only under the codes that head every input.
const std::vector<std::string> e_a_e = {"-fe.txt", "-fa.txt", "-fe.txt"};
// A name that does not open is said on the error stream.
const std::string sub_is_a_folder = "vorel: sub: Is a directory\n";

// Headers sent to standard output end in a newline; on the error stream they end in a carriage
// return, followed by "\r\n" when the input wrote lines. With -X5 and -X3 together, the rows
// expect the output of -X3 alone.
const HeaderCase header_cases[] = {
    // Only the second of three inputs has output lines.
    {"on_output_to_output", with(e_a_e, {"-X4"}), "", "\nINPUT [2]: A.TXT\na1\na2\n", ""},
    {"on_output_to_error", with(e_a_e, {"-X3"}), "", "a1\na2\n", "\nINPUT [2]: A.TXT\r\n"},
    {"every_input_to_output", with(e_a_e, {"-X6"}), "",
     "INPUT [1]: E.TXT\nINPUT [2]: A.TXT\na1\na2\n\nINPUT [3]: E.TXT\n", ""},
    {"every_input_to_error", with(e_a_e, {"-X5"}), "", "a1\na2\n",
     "INPUT [1]: E.TXT\rINPUT [2]: A.TXT\r\n\nINPUT [3]: E.TXT\r"},
    {"smallest_code_decides", with(e_a_e, {"-X5", "-X3"}), "", "a1\na2\n", "\nINPUT [2]: A.TXT\r\n"},
    {"x0_overrides", with(e_a_e, {"-X0", "-X5"}), "", "a1\na2\n", ""},
    {"x2_no_headers", with(e_a_e, {"-X2", "-X6"}), "", "a1\na2\n", ""},
    {"missing_file_every_input", {"-fnosuch", "-fb.txt", "-X6"}, "",
     "NONE [1]: NOSUCH\nINPUT [2]: B.TXT\nb1\n", "vorel: nosuch: No such file or directory\n"},
    {"missing_file_on_output_leaves_no_trace", {"-fnosuch", "-fb.txt", "-X4"}, "",
     "\nINPUT [2]: B.TXT\nb1\n", "vorel: nosuch: No such file or directory\n"},
    {"standard_input", {"-X6"}, "s1\n", "INPUT [1]: STDIN:\ns1\n", ""},
    {"command_lines_every_input", {"-:c1", "-:c2", "-fa.txt", "-X6"}, "",
     "INPUT [1]: CMD LINE:\nc1c2\nINPUT [2]: A.TXT\na1\na2\n", ""},
    {"command_lines_on_output", {"-:c1", "-fa.txt", "-X4"}, "",
     "\nINPUT [1]: CMD LINE:\nc1\nINPUT [2]: A.TXT\na1\na2\n", ""},
    {"command_lines_every_input_to_error", {"-:c1", "-fb.txt", "-X5"}, "", "c1b1\n",
     "INPUT [1]: CMD LINE:\r\n\nINPUT [2]: B.TXT\r\n"},
    {"commands_only_stdin_not_read", {"-c0", "-:c1", "-X6"}, "s1\n",
     "INPUT [1]: CMD LINE:\nc1\nINPUT [2]: STDIN:\n", ""},
    {"commands_only_without_lines", {"-c0", "-fa.txt", "-X6"}, "", "INPUT [1]: A.TXT\n", ""},
    {"scan_line_overwritten", {"-fb.txt", "-X11", "-X5"}, "", "b1\n",
     "SCAN [0]: B.TXT\rINPUT [1]: B.TXT\r\n"},
    {"scan_lines_alone", {"-fe.txt", "-fb.txt", "-X11"}, "", "b1\n",
     "SCAN [0]: E.TXT\rSCAN [1]: B.TXT\r"},
    {"report_matched", {"-fa.txt", "-fnosuch", "-fsub", "-X7"}, "",
     "MATCHED: A.TXT\na1\na2\nMATCHED: + NOSUCH\nMATCHED: + SUB\n",
     "vorel: nosuch: No such file or directory\nvorel: sub: Is a directory\n"},
    {"report_without_word", {"-fa.txt", "-fsub", "-X8"}, "", "A.TXT\na1\na2\n+ SUB\n", sub_is_a_folder},
    {"report_unopened_only", {"-fa.txt", "-fsub", "-X7", "-X9"}, "", "a1\na2\nMATCHED: SUB\n", sub_is_a_folder},
    {"report_opened_only", {"-fa.txt", "-fsub", "-X7", "-X10"}, "", "MATCHED: A.TXT\na1\na2\n", sub_is_a_folder},
    {"report_both_unmarked", {"-fa.txt", "-fsub", "-X8", "-X9", "-X10"}, "", "A.TXT\na1\na2\nSUB\n",
     sub_is_a_folder},
    {"report_needs_x7_or_x8", {"-fsub", "-X9", "-X10"}, "", "", sub_is_a_folder},
    {"stdin_never_reported", {"-X7"}, "s1\n", "s1\n", ""},
    {"stdin_after_a_file_never_reported", {"-X7", "-X6", "-fa.txt", "-f"}, "s1\n",
     "MATCHED: A.TXT\nINPUT [1]: A.TXT\na1\na2\n\nINPUT [2]: STDIN:\ns1\n", ""},
    {"decoration_to_error", {"-fa.txt", "-V", "-b>"}, "", "a1\na2\n", ">>"},
    {"width_warning", {"-j10"}, std::string(3000, 'x') + "\n",
     std::string(3000, 'x') + "\n", "\nWARNING: Line width over capacity (2978).\n"},
    {"width_warning_off", {"-j10", "-X1"}, std::string(3000, 'x') + "\n",
     std::string(3000, 'x') + "\n", ""},
};

// Each test is named after its row's name field, so those names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, FilesHeaders, ::testing::ValuesIn(header_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The -^ file: emptied, or added to with -+1; headers of -X4/-X6 go into
// it, name reports stay on standard output.
TEST(FilesOutputFile, EmptiedOrAppended) {
    TempDir dir;
    dir.write("a.txt", "a1\n");
    // The working folder is the temporary one, so out.txt, sub and the relative names inside
    // VORELFILES resolve there.
    RunOptions o;
    o.cwd = dir.path;
    // Here file is the expected content of out.txt after the run, and out is the expected standard
    // output.
    struct {
        std::vector<std::string> args;
        std::string file, out;
    } cases[] = {
        {{"-fa.txt", "-^out.txt"}, "a1\n", ""},
        {{"-fa.txt", "-^out.txt", "-+1"}, "old\na1\n", ""},
        {{"-fa.txt", "-^OUT.TXT", "-X6", "-X7"}, "INPUT [1]: A.TXT\na1\n", "MATCHED: A.TXT\n"},
        {{"-fa.txt", "-^nosuch/x", "-^out.txt"}, "a1\n", ""},       // first that opens
        {{"-fa.txt", "-^sub", "-^nosuch/x"}, "old\n", "a1\n"},       // none opens
        {{"-fa.txt", "-^//3"}, "old\n", "a1\n"},                     // unfilled shorthand
        {{"-fa.txt", "-^.\\out.txt", "-Bb", "-Ee"}, "ba1\ne", ""},
        {{"-fa.txt", "-^//1"}, "old\n", ""},                         // VORELFILES (last)
    };
    // A folder named sub, so that -^sub names something that cannot be opened for writing.
    std::filesystem::create_directories(dir.file("sub"));
    // out.txt and other.txt are reset before every case, so each case starts from "old\n" and an
    // empty other.txt; the check after the loop therefore sees only the last case, the one that
    // writes through VORELFILES.
    for (const auto& c : cases) {
        dir.write("out.txt", "old\n");
        dir.write("other.txt", "");
        o.env = {"VORELFILES=other.txt"};
        RunOutput r = run_vorel(c.args, o);
        // c.args[1] is the -^ option of the row, which tells the cases apart in a failure message.
        EXPECT_EQ(dir.read("out.txt"), c.file) << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
    EXPECT_EQ(dir.read("other.txt"), "a1\n");
}

// -c0 writes nothing; -c1 the program's folder ending in "/"; -c2 its full
// path; all three limit the run to its -: lines.
TEST(FilesProgramPath, PathModes) {
    // The expected path is the resolved one, so a binary reached through a link or a relative name
    // still compares equal.
    char real[PATH_MAX];
    ASSERT_NE(realpath(VOREL_BINARY, real), nullptr);
    std::string path = real;
    // Keeps the last slash: "/a/b/vorel" gives "/a/b/".
    std::string folder = path.substr(0, path.rfind('/') + 1);
    // With -c2 and -c1 both given, the row expects the full path.
    struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-c0", "-:x"}, "x"},
        {{"-c1", "-:x"}, folder + "x"},
        {{"-c2"}, path},
        {{"-c2", "-c1", "-:x"}, path + "x"},
        {{"-c1", "-V", "-:x"}, "x"},
    };
    // Standard input "in\n" never appears in the expected output, which shows that the -c modes
    // read only the -: lines.
    for (const auto& c : cases) {
        RunOutput r = run_vorel(c.args, "in\n");
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
    // With -V, the folder goes to the error stream, while "x" stays on standard output.
    EXPECT_EQ(run_vorel({"-c1", "-V", "-:x"}, "in\n").err, folder);
}

}  // namespace
