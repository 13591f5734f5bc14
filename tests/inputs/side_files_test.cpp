// The side-file chains of -u/-U: reading on through the files, passing over
// missing and empty ones, and the -+3 restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "inputs/side_files.h"
#include "support/run_vorel.h"

namespace {

struct ChainCase {
    const char* what;
    std::vector<std::string> names;   // files of the folder below; "" is an empty value
    bool cyclic;
    int reads;
    std::vector<std::string> expected;  // "-" for no line
};

// L1: 1 line, L2: 2 lines, E: empty; NOSUCH does not exist.
const ChainCase chain_cases[] = {
    {"one file, then nothing for good", {"L2"}, false, 4, {"m1\n", "m2", "-", "-"}},
    {"chain moves on", {"L1", "L2"}, false, 4, {"l1\n", "m1\n", "m2", "-"}},
    {"missing, empty and unnamed files passed over", {"NOSUCH", "E", "", "L1", "E"}, false, 3,
     {"l1\n", "-", "-"}},
    {"restart at the first file", {"L2"}, true, 5, {"m1\n", "m2", "m1\n", "m2", "m1\n"}},
    {"restart through the chain", {"L1", "E", "L2"}, true, 5,
     {"l1\n", "m1\n", "m2", "l1\n", "m1\n"}},
    {"restart when the first file does not open", {"NOSUCH", "L1"}, true, 3,
     {"l1\n", "l1\n", "l1\n"}},
    {"nothing to restart with", {"E", "NOSUCH"}, true, 3, {"-", "-", "-"}},
    {"no names", {}, true, 2, {"-", "-"}},
};

TEST(SideFiles, ChainReads) {
    TempDir dir;
    dir.write("L1", "l1\n");
    dir.write("L2", "m1\nm2");
    dir.write("E", "");
    for (const ChainCase& c : chain_cases) {
        std::vector<std::string> names;
        for (const std::string& n : c.names) names.push_back(n.empty() ? n : dir.file(n));
        SideFiles s;
        start_side_files(s, names, {}, c.cyclic);
        std::vector<std::string> got;
        for (int i = 0; i < c.reads; ++i) {
            read_side_lines(s);
            got.push_back(s.left.empty() ? "-" : std::string(s.left));
            EXPECT_TRUE(s.right.empty()) << c.what;
        }
        EXPECT_EQ(got, c.expected) << c.what;
        close_side_files(s);
    }
}

// -+3 opens the file again on every cycle, so each cycle reads the file as
// it is then: the same line over many cycles, a file put in its place, one
// under another spelling once the old spelling has gone, and none at all.
TEST(SideFiles, RestartReadsTheFileAsItIsNow) {
    TempDir dir;
    dir.write("Cycle.txt", "a\n");
    SideFiles s;
    start_side_files(s, {dir.file("cycle.txt")}, {}, true);  // found by a case-blind search
    for (int i = 0; i < 1000; ++i) {
        read_side_lines(s);
        ASSERT_EQ(s.left, "a\n") << "read " << i;
    }
    dir.write("next", "b\nc\n");
    ASSERT_EQ(std::rename(dir.file("next").c_str(), dir.file("Cycle.txt").c_str()), 0);
    struct Step {
        std::function<void()> change;
        std::vector<std::string> expected;  // "-" for no line
    };
    const Step steps[] = {
        {[] {}, {"b\n", "c\n", "b\n", "c\n"}},
        {[&] {
             std::remove(dir.file("Cycle.txt").c_str());
             dir.write("CYCLE.TXT", "d\n");
         },
         {"d\n", "d\n"}},
        {[&] { std::remove(dir.file("CYCLE.TXT").c_str()); }, {"-", "-"}},
    };
    for (const Step& step : steps) {
        step.change();
        std::vector<std::string> got;
        for (std::size_t i = 0; i < step.expected.size(); ++i) {
            read_side_lines(s);
            got.push_back(s.left.empty() ? "-" : std::string(s.left));
        }
        EXPECT_EQ(got, step.expected);
    }
    close_side_files(s);
}

TEST(SideFiles, SidesAreIndependent) {
    TempDir dir;
    dir.write("L", "l1\nl2\n");
    dir.write("R", "r1\n");
    SideFiles s;
    start_side_files(s, {dir.file("L")}, {dir.file("R")}, false);
    EXPECT_TRUE(s.active);
    read_side_lines(s);
    EXPECT_EQ(s.left, "l1\n");
    EXPECT_EQ(s.right, "r1\n");
    read_side_lines(s);
    EXPECT_EQ(s.left, "l2\n");
    EXPECT_EQ(s.right, "");
    close_side_files(s);
}

TEST(SideFiles, NamesFromOptions) {
    TempDir dir;
    dir.write("side.txt", "s1\n");
    dir.write("right.txt", "r1\n");
    // Backslashes read as slashes, upper-cased names found, shorthands replaced.
    std::string folder = dir.path;
    for (char& c : folder)
        if (c == '/') c = '\\';
    OptList shorthand = split_to_list(dir.file("right.txt"), ';', 0);
    OptionLists lists = build_option_lists({"vorel", "-u" + folder + "\\SIDE.TXT", "-U//1"});
    SideFiles s;
    open_side_files(s, lists, shorthand);
    read_side_lines(s);
    EXPECT_EQ(s.left, "s1\n");
    EXPECT_EQ(s.right, "r1\n");
    close_side_files(s);

    OptionLists none = build_option_lists({"vorel", "-a"});
    open_side_files(s, none, shorthand);
    EXPECT_FALSE(s.active);
    close_side_files(s);
}

}  // namespace
