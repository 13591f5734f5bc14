// End-to-end: runs and segments, inputs with per-input counting, limits,
// events and the exit status, the memory report.
#include <gtest/gtest.h>

#include "support/run_vorel.h"

namespace {
struct FileGolden {
    const char* name;
    std::vector<std::string> args;  // "three" and "empty" name the 3-line and the empty file
    std::string out;
    int status;
};

class RunsWithFiles : public ::testing::TestWithParam<FileGolden> {};

TEST_P(RunsWithFiles, OutputAndStatus) {
    TempDir dir;
    dir.write("three", "a\nb\nc\n");
    dir.write("empty", "");
    RunOutput r = run_in(dir, GetParam().args, "stdin\n");
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.status, GetParam().status);
}

const FileGolden file_cases[] = {
    {"files_in_order", {"-fthree", "-f", "-fthree"}, "a\nb\nc\nstdin\na\nb\nc\n", 0},
    {"range_ends_reading_of_all_inputs", {"-i2", "-I2", "-fthree", "-fthree"}, "b\n", 0},
    {"range_per_input", {"-i2", "-I2", "-i-1", "-fthree", "-fthree"}, "b\nb\n", 0},
    {"limit_total", {"-N2", "-x14", "-fthree", "-fthree"}, "a\nb\n", 2},
    {"limit_per_input", {"-N2", "-N-1", "-fthree", "-fthree"}, "a\nb\na\nb\n", 0},
    {"limit_zero_on_empty_file", {"-N0", "-x1", "-fempty"}, "", 2},
    {"limit_zero_on_a_file_with_lines", {"-N0", "-x1", "-fthree"}, "", 0},
    {"limit_zero_on_standard_input", {"-N0", "-x1"}, "", 0},
    {"limit_zero_skips_command_lines", {"-N0", "-:x", "-fthree"}, "", 0},
    {"empty_input_is_event_1", {"-x1", "-fempty"}, "", 2},
    {"missing_file_has_no_lines", {"-x1", "-f/nonexistent/x"}, "", 2},
    {"commands_only", {"-c0", "-:a", "-fthree"}, "a", 0},
    {"commands_only_without_command_lines", {"-c"}, "", 0},
    {"count_input_lines_of_last_input", {"-x20", "-#0", "-#0", "-i-1", "-fthree", "-fthree"},
     "a\nb\nc\na\nb\nc\n", 3},
    {"count_plus_base", {"-x20", "-#5", "-fthree"}, "a\nb\nc\n", 8},
    {"first_request_only", {"-x7", "-x1", "-fempty"}, "", 0},
    {"unknown_request", {"-x99", "-fempty"}, "", 0},
    {"forced_wins", {"-x1", "-.3", "-fempty"}, "", 3},
    {"status_keeps_low_8_bits", {"-.256"}, "stdin\n", 0},
    {"negative_status", {"-.-1"}, "stdin\n", 255},
    {"empty_command_line_is_not_an_input_line", {"-:", "-x20", "-#0", "-#0", "-c"}, "", 0},
    {"segments_run_in_sequence", {"-x1", "-fempty", "-;", "-fthree", "-b>"}, ">a\n>b\n>c\n", 0},
    {"status_of_the_last_segment", {"-fthree", "-;", "-x1", "-fempty"}, "a\nb\nc\n", 2},
    {"semicolon_after_a_plain_string_is_plain", {"-fthree", "zz", "-;", "-x1"}, "a\nb\nc\n", 0},
};

INSTANTIATE_TEST_SUITE_P(Runs, RunsWithFiles, ::testing::ValuesIn(file_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Runs, LastSegmentOfProgramPathAloneReadsStandardInput) {
    RunOutput r = run_vorel({"-:a", "-c", "-;"}, "in\n");
    EXPECT_EQ(r.out, "ain\n");
}

TEST(Runs, VorelFilesShorthandNamesInputs) {
    TempDir dir;
    dir.write("one", "1\n");
    dir.write("three", "3\n");
    RunOptions o;
    o.env = {"VORELFILES=" + dir.file("one") + ";;" + dir.file("three")};
    RunOutput r = run_vorel({"-f//3", "-f//1", "-f//2", "-f//4", "-x1"}, o);
    EXPECT_EQ(r.out, "3\n1\n");
}

TEST(Runs, UnresolvedShorthandIsNeverAnAbsolutePath) {
    RunOutput r = run_vorel({"-f//etc/hostname", "-x19"}, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(MemoryReport, LevelsOfRunsThatReleaseEverything) {
    // The first run that reads a line keeps the reader's standard-input
    // buffer for the process; every later run releases what it allocated.
    RunOutput r = run_vorel({"-X99", "-b#", "-#0", "-:a", "-;", "-X99", "-:b", "-w1", "-;", "-X99"},
                            "x y\n");
    EXPECT_EQ(r.err,
              "\nMemory get/free level=1\n\nMemory get/free level=0\n\nMemory get/free level=0\n");
}

// A run that reads no line of any input allocates nothing that outlives
// it: the reader's buffer comes with the first line read, in a later run.
TEST(MemoryReport, RunThatReadsNoLineLeavesLevelZero) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"-X99", "-c", "-:x"}, "\nMemory get/free level=0\n"},
        {{"-X99", "-c", "-:x", "-;", "-X99"},
         "\nMemory get/free level=0\n\nMemory get/free level=1\n"},
    };
    for (const Case& c : cases) {
        RunOutput r = run_vorel(c.args, "a\n");
        EXPECT_EQ(r.err, c.err) << c.args.size();
    }
}

TEST(LongInput, CountersAreNotCutTo16Bits) {
    std::string in;
    for (int i = 1; i <= 70000; ++i) in += std::to_string(i) + "\n";
    // Lines 32767 to 70000 all pass the open input range; 16-bit counters
    // would turn negative at line 32768 and drop the rest.
    RunOutput r = run_vorel({"-i32767", "-x20"}, in);
    EXPECT_EQ(r.out.substr(0, 6), "32767\n");
    EXPECT_EQ(r.out.substr(r.out.size() - 6), "70000\n");
    EXPECT_EQ(r.status, (70000 - 32767 + 1) & 0xff);
}

TEST(LongInput, OverCapacityWarning) {
    std::string line(5000, 'x');
    RunOutput r = run_vorel({"-j10"}, line + "\n");
    EXPECT_EQ(r.out, std::string(2978, 'x') + std::string(5000 - 2978, 'x') + "\n");
    EXPECT_EQ(r.err, "\nWARNING: Line width over capacity (2978).\n");
    RunOutput quiet = run_vorel({"-j10", "-X1"}, line + "\n");
    EXPECT_EQ(quiet.err, "");
}
}  // namespace
