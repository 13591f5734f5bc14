// The input list end to end: -f names, -F patterns, masks and directory
// walks on a real folder with names of mixed case.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_vorel.h"

namespace {

// .hidden.txt a.txt B.TXT c.doc README Docs/{Sub/y.TXT, x.txt} empty/
class FilesTree : public ::testing::Test {
protected:
    // Builds the tree once for the whole suite. Every case here only reads it, so one copy serves
    // every FilesInputs row and the TEST_F cases below.
    static void SetUpTestSuite() {
        tree = new TempDir;
        // create_directories makes Docs and Docs/Sub in one call. empty holds no files, so the
        // listing cases report it only as "+ EMPTY".
        std::filesystem::create_directories(tree->file("Docs/Sub"));
        std::filesystem::create_directories(tree->file("empty"));
        // The leading dot does not hide this name. The expected outputs list .HIDDEN.TXT first,
        // because "." sorts before letters in the upper-cased names.
        tree->write(".hidden.txt", "h1\n");
        tree->write("a.txt", "a1\na2\n");
        // This name is upper case while a.txt is lower case. -F*.TXT still matches both, and A.TXT
        // sorts before B.TXT, so names are matched and ordered upper-cased.
        tree->write("B.TXT", "b1\n");
        tree->write("c.doc", "c1\n");
        // README has no dot, which is why "-F*." lists it together with the two folders.
        tree->write("README", "r1\n");
        tree->write("Docs/x.txt", "x1\n");
        tree->write("Docs/Sub/y.TXT", "y1\n");
    }
    static void TearDownTestSuite() {
        delete tree;
        tree = nullptr;
    }
    // Static so that all tests of the suite share it; it is null outside SetUpTestSuite and
    // TearDownTestSuite.
    static TempDir* tree;
};
TempDir* FilesTree::tree = nullptr;

// One table row: name becomes the test's suffix through the lambda at INSTANTIATE, args are the
// options, input is fed to standard input, and out is the exact standard output.
struct InputCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
};

// Joins the shared tree with the parameter interface, so each InputCase runs against the same
// files.
class FilesInputs : public FilesTree, public ::testing::WithParamInterface<InputCase> {};

TEST_P(FilesInputs, Output) {
    const InputCase& c = GetParam();
    RunOutput r = run_in(*tree, c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    // Every row must also exit with status 0, including rows whose pattern matches nothing.
    EXPECT_EQ(r.status, 0);
}

// -X8 reports every name after its open attempt ("+ " when it did not open)
// without the word; -X6 writes every input's header into the output; -i99
// keeps the lines of these short files out.
const InputCase input_cases[] = {
    {"pattern_sorted_upper_cased_hidden_included", {"-F*.TXT", "-X6"}, "",
     "INPUT [1]: .HIDDEN.TXT\nh1\n\nINPUT [2]: A.TXT\na1\na2\n\nINPUT [3]: B.TXT\nb1\n"},
    {"star_dot_star_lists", {"-F*.*", "-X8", "-i99"}, "",
     ".HIDDEN.TXT\nA.TXT\nB.TXT\nC.DOC\n+ DOCS\n+ EMPTY\nREADME\n"},
    {"star_dot_only_bare_names", {"-F*.", "-X8", "-i99"}, "", "+ DOCS\n+ EMPTY\nREADME\n"},
    {"empty_pattern_lists_everything", {"-F", "-X8", "-i99"}, "",
     ".HIDDEN.TXT\nA.TXT\nB.TXT\nC.DOC\n+ DOCS\n+ EMPTY\nREADME\n"},
    {"single_letter_pattern", {"-F?", "-X8"}, "in\n", ""},
    {"directory_pattern_any_case", {"-Fdocs", "-X8"}, "", "+ DOCS/SUB\nDOCS/X.TXT\nx1\n"},
    {"directory_pattern_with_slash", {"-FDOCS/", "-X8"}, "", "+ DOCS/SUB\nDOCS/X.TXT\nx1\n"},
    {"pattern_in_folder", {"-Fdocs/sub/*.txt", "-X6"}, "", "INPUT [1]: DOCS/SUB/Y.TXT\ny1\n"},
    {"backslash_pattern", {"-Fdocs\\*.TXT", "-X8"}, "", "DOCS/X.TXT\nx1\n"},
    {"pattern_finds_nothing_stdin_not_read", {"-FNOSUCH/*.TXT", "-X6"}, "s1\n", ""},
    {"pattern_matches_nothing_stdin_not_read", {"-F*.XYZ", "-:cmd"}, "s1\n", "cmd"},
    {"file_names_with_stdin_between", {"-fa.txt", "-f", "-fB.TXT"}, "s1\n", "a1\na2\ns1\nb1\n"},
    {"file_names_any_case", {"-fA.TXT", "-fb.txt", "-fdocs/SUB/Y.txt"}, "", "a1\na2\nb1\ny1\n"},
    {"file_name_with_backslash", {"-fDocs\\x.txt"}, "", "x1\n"},
    {"files_before_patterns", {"-F*.DOC", "-fREADME"}, "", "r1\nc1\n"},
    {"split_patterns", {"-F//*.DOC;b*", "-X8"}, "", "C.DOC\nc1\nB.TXT\nb1\n"},
    {"split_with_empty_piece", {"-F//;*.DOC", "-X8", "-i99"}, "",
     ".HIDDEN.TXT\nA.TXT\nB.TXT\nC.DOC\n+ DOCS\n+ EMPTY\nREADME\nC.DOC\n"},
    {"names_not_deduplicated", {"-F*.DOC", "-Fc.doc"}, "", "c1\nc1\n"},
    {"missing_name_has_no_lines", {"-fnosuch", "-fB.TXT", "-X6"}, "",
     "NONE [1]: NOSUCH\nINPUT [2]: B.TXT\nb1\n"},
    {"directory_without_walk", {"-fdocs", "-X6"}, "", "NONE [1]: DOCS\n"},
    {"walk_from_file_name", {"-fdocs", "-+0", "-X8"}, "",
     "+ DOCS\n+ DOCS/SUB\nDOCS/SUB/Y.TXT\ny1\nDOCS/X.TXT\nx1\n"},
    {"walk_depth_first_with_mask", {"-F", "-+0", "-**.TXT", "-X6"}, "",
     "INPUT [1]: .HIDDEN.TXT\nh1\n\nINPUT [2]: A.TXT\na1\na2\n\nINPUT [3]: B.TXT\nb1\n\n"
     "NONE [4]: C.DOC\nINPUT [5]: DOCS/SUB/Y.TXT\ny1\n\nINPUT [6]: DOCS/X.TXT\nx1\n\n"
     "NONE [7]: EMPTY\nNONE [8]: README\n"},
    {"walk_stopped_by_exclusion", {"-fdocs", "-+0", "-`*SUB", "-X8"}, "",
     "+ DOCS\nDOCS/X.TXT\nx1\n"},
    {"walk_steered_by_directory_test", {"-F", "-+0", "-*docs/x*", "-X6"}, "",
     "NONE [1]: .HIDDEN.TXT\nNONE [2]: A.TXT\nNONE [3]: B.TXT\nNONE [4]: C.DOC\n"
     "NONE [5]: DOCS/SUB\nINPUT [6]: DOCS/X.TXT\nx1\n\nNONE [7]: EMPTY\nNONE [8]: README\n"},
    {"masks_refuse_without_report", {"-F*.TXT", "-*B*", "-X7"}, "", "MATCHED: B.TXT\nb1\n"},
};

// gtest builds test names from this lambda, so each case name must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, FilesInputs, ::testing::ValuesIn(input_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EventCase {
    std::vector<std::string> args;
    int status;
};

// 18: a name passed the masks; 19: and its file opened.
TEST_F(FilesTree, NameEvents) {
    // A missing name passes the masks but never opens, so it sets off event 18 (status 2) and not
    // 19 (status 0). Under -*B*, a.txt is refused and raises no 18.
    const EventCase cases[] = {
        {{"-fnosuch", "-x18"}, 2},  {{"-fnosuch", "-x19"}, 0},  {{"-fa.txt", "-x19"}, 2},
        {{"-fa.txt", "-*B*", "-x18"}, 0}, {{"-fdocs", "-x18"}, 2}, {{"-f", "-x18"}, 0},
        {{"-F*.XYZ", "-x18"}, 0},   {{"-F*.DOC", "-x0"}, 2},
    };
    // Both arguments go into the failure message to identify the row. Every row has at least two
    // arguments, so c.args[1] is in range.
    for (const EventCase& c : cases)
        EXPECT_EQ(run_in(*tree, c.args, "s\n").status, c.status) << c.args[0] << c.args[1];
}

// The default header mode of -F: every input on standard error, each header
// ended by "\r" so that the next one overwrites it.
TEST_F(FilesTree, PatternHeadersOnStandardError) {
    // -Fnosuch matches nothing and adds no input. The -f name comes first (see
    // files_before_patterns), so B.TXT is input 1 and C.DOC is input 2.
    RunOutput r = run_in(*tree, {"-F*.DOC", "-Fnosuch", "-fB.TXT"});
    EXPECT_EQ(r.out, "b1\nc1\n");
    // The header order matches the order of the lines on standard output, b1 before c1.
    EXPECT_EQ(r.err, "INPUT [1]: B.TXT\r\n\nINPUT [2]: C.DOC\r\n");
}

}  // namespace
