// Side files of -u and -U end to end: one side line for every read of an
// input line, the read that meets the end of an input included.
#include <gtest/gtest.h>

#include "support/run_vorel.h"

namespace {

// One row: a test-name suffix, the options, the text on standard input, and the exact standard
// output expected.
struct SideCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
};

class FilesSide : public ::testing::TestWithParam<SideCase> {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        dir->write("a.txt", "a1\na2\n");
        dir->write("b.txt", "b1\nb2\n");
        // Five lines against the two-line two.txt: without -+3 the side lines run out after two,
        // while with -+3 they cycle t1, t2, t1.
        dir->write("five.txt", "1\n2\n3\n4\n5\n");
        dir->write("l.txt", "l1\nl2\nl3\n");
        dir->write("r.txt", "r1\nr2\nr3\n");
        // One line here and two in l2.txt show the chain: a1 takes k1, and once l1.txt is spent a2
        // takes m1 from the next -u file.
        dir->write("l1.txt", "k1\n");
        dir->write("l2.txt", "m1\nm2\n");
        dir->write("two.txt", "t1\nt2\n");
        std::string ten;
        // s1 to s10. In end_of_input_uses_a_line, a1 and a2 take s1 and s2, and the read that
        // meets a.txt's end uses s3, so b1 gets s4.
        for (int i = 1; i <= 10; ++i) ten += "s" + std::to_string(i) + "\n";
        dir->write("ten.txt", ten);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static TempDir* dir;
};
TempDir* FilesSide::dir = nullptr;

TEST_P(FilesSide, Output) {
    const SideCase& c = GetParam();
    RunOutput r = run_in(*dir, c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 0);
}

// -u text goes before the input line and -U text after it, as in "l1a1r1".
const SideCase side_cases[] = {
    {"left", {"-fa.txt", "-ul.txt"}, "", "l1a1\nl2a2\n"},
    {"right", {"-fa.txt", "-UR.TXT"}, "", "a1r1\na2r2\n"},
    {"both", {"-fa.txt", "-ul.txt", "-Ur.txt"}, "", "l1a1r1\nl2a2r2\n"},
    {"end_of_input_uses_a_line", {"-fa.txt", "-fb.txt", "-uten.txt"}, "",
     "s1a1\ns2a2\ns4b1\ns5b2\n"},
    {"chain", {"-fa.txt", "-ul1.txt", "-ul2.txt"}, "", "k1a1\nm1a2\n"},
    {"chain_skips_missing_and_empty_values", {"-fa.txt", "-unosuch", "-u", "-ul2.txt"}, "",
     "m1a1\nm2a2\n"},
    {"cyclic", {"-ffive.txt", "-utwo.txt", "-+3"}, "", "t11\nt22\nt13\nt24\nt15\n"},
    {"used_up", {"-ffive.txt", "-utwo.txt"}, "", "t11\nt22\n3\n4\n5\n"},
    {"skipped_lines_use_side_lines", {"-ffive.txt", "-ul.txt", "-i2", "-I3"}, "", "l22\nl33\n"},
    {"command_lines_have_no_side_text", {"-:c", "-fa.txt", "-ul.txt"}, "", "cl1a1\nl2a2\n"},
    {"standard_input", {"-ul.txt"}, "x\ny\n", "l1x\nl2y\n"},
    {"input_without_file_reads_none", {"-fnosuch", "-fa.txt", "-ul.txt"}, "", "l1a1\nl2a2\n"},
    {"no_folding", {"-fa.txt", "-ul.txt", "-w1"}, "", "l1a1\nl2a2\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, FilesSide, ::testing::ValuesIn(side_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every run of an invocation starts its side files anew.
TEST_F(FilesSide, RestartedForEveryRun) {
    // "-;" separates two runs, and the second starts l.txt again from l1 instead of going on to
    // l3.
    RunOutput r = run_in(*dir, {"-fa.txt", "-ul.txt", "-;", "-fb.txt", "-ul.txt"});
    EXPECT_EQ(r.out, "l1a1\nl2a2\nl1b1\nl2b2\n");
}

}  // namespace
