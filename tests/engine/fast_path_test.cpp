// The fast paths of the line loop against the ordinary pass, in the same
// process: each run of the table is made once by run_filter and once by
// run_filter_without_fast_path, on the same input files; the output file
// and the outcome must be the same. The runs are those the fast paths take
// (copy, case change, grip with and without writing the gripped lines,
// non-grip, with one string or many, any-mode and all-mode, the -N limit,
// headers, -: lines), and the inputs are large
// enough to fill the reader's buffer several times, with the searched
// string across the buffer's ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run_filter.h"
#include "io/line_reader.h"
#include "support/args.h"
#include "support/run_vorel.h"

namespace {

// About 500 KB of lines of many lengths; some hold the key in one case or
// another, some are blank, some hold OTHER, and long runs of the key with
// no line end lie across the reader's buffer ends.
std::string input_text(std::size_t seed) {
    static const char letters[] = "abcdfghijkmopqrstuvwxyz ";
    const char* keys[] = {"NEEDLE", "needle", "NeEdLe", "NEEDL"};
    std::string in;
    for (std::size_t k = 0; in.size() < 300000; ++k) {
        std::string line;
        const std::size_t len = (k * 37 + seed) % 200;
        for (std::size_t i = 0; i < len; ++i) line.push_back(letters[(i * 7 + k * 13) % (sizeof letters - 1)]);
        if (k % 6 == seed % 6) line.insert((k * 11) % (len + 1), keys[(k / 6) % 4]);
        if (k % 97 == 0) line.clear();
        if (k % 89 == 0) line += " OTHER";
        if (k % 500 == 0)
            for (int r = 0; r < 100; ++r) line += "NEEDLE";
        if (k % 61 == 0) line += "\r OTHER\r";
        if (k % 67 == 0) line.insert(line.size() / 2, std::string("\0needle\0", 9));
        if (k % 701 == 0) line = std::string(3500, 'q') + "NEEDLE" + line;  // wider than -j10 allows
        in += line + "\n";
    }
    // Short lines that each end in a key: a search that took the buffer in
    // pieces not ending at a line end would cut keys in two.
    for (std::size_t k = 0; k < 8000; ++k)
        in += std::string(k % 40, static_cast<char>('a' + k % 26)) + (k % 3 ? "OTHER\n" : "NEEDLE\n");
    // Ctrl-Z ends the input: what follows is never read.
    in += "last NEEDLE OTHER\r\n\x1a" "NEEDLE OTHER after it\n";
    return in;
}

// Every piece of `word` as a grip string (more than the string-set library is
// given), for all-mode: a line holding the word holds them all.
std::vector<std::string> all_pieces(const std::string& word, std::vector<std::string> options) {
    for (std::size_t at = 0; at < word.size(); ++at)
        for (std::size_t n = 1; at + n <= word.size(); ++n) options.push_back("-g" + word.substr(at, n));
    return options;
}

// Many strings: the key and OTHER among strings found nowhere, more than the
// string-set library is given, so that the matcher of our own answers.
std::vector<std::string> many_strings(const std::string& letter, std::vector<std::string> found) {
    for (int i = 0; i < 24; ++i) found.push_back(letter + "zz" + std::to_string(i) + "q");
    return found;
}

struct FastRun {
    const char* name;
    std::vector<std::string> options;
};

const FastRun runs[] = {
    {"copy", {}},
    {"copy_event", {"-x20"}},
    {"copy_numbered", {"-#0", "-#0", "-E#"}},
    {"upper_case", {"-t1"}},
    {"lower_case", {"-t2", "-x20"}},
    {"grip", {"-gNEEDLE", "-x7"}},
    {"grip_no_case", {"-gneedle", "-G3", "-x20"}},
    {"grip_window", {"-gNEEDLE", "-!2", "-x21"}},
    {"grip_all", {"-gNEEDLE", "-gOTHER", "-J1"}},
    {"grip_upper_case", {"-gNEEDLE", "-t1"}},
    {"grip_then_trim", {"-gNEEDLE", "-T0", "-x10"}},
    {"grip_then_non_grip", {"-gNEEDLE", "-~OTHER", "-x16"}},
    {"grip_limit", {"-gNEEDLE", "-N7", "-x14"}},
    // One string, given more than once or holding a newline: whether a
    // hit alone decides.
    {"grip_key_twice", {"-gNEEDLE", "-gNEEDLE", "-x7"}},
    {"grip_key_twice_all", {"-gNEEDLE", "-gNEEDLE", "-J1", "-!1"}},
    {"grip_key_and_same_folded", {"-gNEEDLE", "-gneedle", "-G3", "-J1"}},
    {"grip_key_with_newline", {"-gLE", "-/10", "-x7"}},
    {"non_grip_key_twice", {"-~NEEDLE", "-~NEEDLE", "-J2", "-x16"}},
    {"non_grip_key_with_newline", {"-~LE", "-/10", "-x16"}},
    // Found across a line end, so in no line: no line is deleted.
    {"non_grip_key_across_lines", {"-/10", "-~qq", "-x16"}},
    {"non_grip", {"-~NEEDLE", "-x16"}},
    {"non_grip_no_case", {"-~needle", "-C1", "-x20"}},
    {"non_grip_all", {"-~NEEDLE", "-~OTHER", "-J2"}},
    // Several strings: one pass of the run's matcher over the buffer.
    {"grip_any", {"-gNEEDLE", "-gOTHER", "-x7"}},
    {"grip_any_no_case", {"-gneedle", "-gother", "-G3", "-x20"}},
    {"grip_any_window", {"-gNEEDLE", "-gOTHER", "-!2", "-x21"}},
    {"grip_any_many", many_strings("-g", {"-gNEEDLE", "-gOTHER"})},
    {"grip_any_many_no_case", many_strings("-g", {"-gneedle", "-gOther", "-G3"})},
    {"grip_any_overlapping", {"-gEEDL", "-gNEEDLE", "-gLE", "-gDLE\rx"}},
    {"grip_any_with_newline", {"-gOTHER", "-gNEEDLE", "-/10"}},
    {"grip_any_across_lines", {"-gOTHER", "-gE", "-/10", "-gNEE"}},
    {"grip_any_nul", {"-gOTHER", "-g needle ", "-x7"}},  // zero bytes read as blanks
    {"grip_any_blank_mode", {"-gneedle", "-g  other", "-G5"}},
    {"grip_any_wildcards", {"-g*NEEDLE*", "-gOTHER", "-G11"}},
    {"grip_any_empty", {"-gOTHER", "-g", "-x7"}},
    {"grip_all_many", all_pieces("NEEDLE", {"-J1", "-x21"})},
    {"grip_all_three", {"-gNEEDLE", "-gOTHER", "-gair", "-J1", "-x21"}},
    {"grip_all_no_case", {"-gneedle", "-gother", "-G3", "-J0"}},
    {"grip_any_upper_case", {"-gNEEDLE", "-gOTHER", "-t1"}},
    {"grip_any_then_non_grip", {"-gNEEDLE", "-gOTHER", "-~air", "-~ir", "-x16"}},
    {"grip_any_wide", {"-j10", "-gNEEDLE", "-gOTHER", "-x20"}},
    {"non_grip_any", {"-~NEEDLE", "-~OTHER", "-x16"}},
    {"non_grip_any_no_case", {"-C1", "needle", "other"}},
    {"non_grip_any_many", many_strings("-~", {"-~NEEDLE", "-~OTHER", "-x16"})},
    {"non_grip_any_many_no_case", many_strings("-~", {"-~needle", "-~OTHER", "-C0"})},
    {"non_grip_any_empty", {"-~", "-~NEEDLE", "-~OTHER"}},
    {"non_grip_all_many", many_strings("-~", {"-~NEEDLE", "-~OTHER", "-J2"})},
    {"non_grip_all_three", {"-~NEEDLE", "-~OTHER", "-~ir", "-J2", "-x16"}},
    {"non_grip_any_newline", {"-~OTHER", "-~NEEDLE", "-/10", "-x16"}},
    {"non_grip_any_wide", {"-j10", "-~NEEDLE", "-~OTHER", "-x16"}},
    {"limit", {"-N5", "-x14"}},
    {"limit_past_a_buffer", {"-N3000", "-#0", "-#0", "-E#"}},
    {"limit_per_input", {"-N2500", "-N-1", "-x14"}},
    {"limit_upper_case", {"-N4000", "-t1", "-x20"}},
    {"headers_every_input", {"-X6"}},
    {"headers_on_output", {"-X4", "-gOTHER"}},
    {"headers_non_grip", {"-X6", "-~NEEDLE"}},
    {"command_lines_first", {"-:one NEEDLE", "-:two", "-N4", "-gNEEDLE"}},
};

void PrintTo(const FastRun& run, std::ostream* os) { *os << run.name; }

class FastPathOff : public ::testing::TestWithParam<FastRun> {};

TEST_P(FastPathOff, GivesWhatTheFastPathGives) {
    const FastRun& run = GetParam();
    // -j10 stays in force for later runs of the process: it is undone here.
    const int16_t width = max_line_width();
    struct RestoreWidth {
        int16_t width;
        ~RestoreWidth() { set_max_line_width(width); }
    } restore{width};
    TempDir dir;
    dir.write("a.txt", input_text(1));
    dir.write("b.txt", input_text(4));
    auto args_writing = [&](const std::string& out) {
        return with_program(with({"-f" + dir.file("a.txt"), "-f" + dir.file("b.txt"), "-^" + dir.file(out)},
                                 run.options));
    };
    const int16_t fast = run_filter(args_writing("fast.txt"), OptList{});
    const int16_t ordinary = run_filter_without_fast_path(args_writing("ordinary.txt"), OptList{});
    EXPECT_EQ(fast, ordinary);
    const std::string fast_out = dir.read("fast.txt");
    const std::string ordinary_out = dir.read("ordinary.txt");
    EXPECT_FALSE(ordinary_out.empty());
    EXPECT_TRUE(fast_out == ordinary_out) << "output differs (" << fast_out.size() << " and "
                                          << ordinary_out.size() << " bytes)";
}

INSTANTIATE_TEST_SUITE_P(Runs, FastPathOff, ::testing::ValuesIn(runs),
                         [](const ::testing::TestParamInfo<FastRun>& info) { return info.param.name; });

}  // namespace
