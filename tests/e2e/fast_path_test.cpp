// End to end: the fast paths of the line loop (plain copy, case change, grip
// and non-grip searches over whole buffers) against the ordinary pass.
//
// An input range up to line 32767 lets every line of these inputs through
// but keeps the fast paths out of a run, so the same options with -I32767
// added give what the ordinary pass makes of the input: output, error stream
// and status must be the same byte for byte. The inputs put the searched string where a buffer
// ends, in lines the width cuts, next to CR, NUL and Ctrl-Z bytes, and the
// options bring in windows, headers, -: lines, counters and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_vorel.h"

namespace {

// Filler text that never holds the key in any case.
std::string filler(std::size_t n, std::size_t seed) {
    static const char letters[] = "abcdfghijkmopqrstuvwxyz ";
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s.push_back(letters[(i * 7 + seed * 13) % (sizeof letters - 1)]);
    return s;
}

// About 600 KB: lines of many lengths, the key (in several cases) at
// assorted places in some of them, and long stretches where the key repeats
// without a break, so that some occurrence lies across the end of every
// buffer the reader fills (128 KB from a file, less from a pipe).
std::string boundary_input() {
    std::string in;
    const char* keys[] = {"NEEDLE", "needle", "NeEdLe", "NEEDL", "EEDLE"};
    for (std::size_t k = 0; in.size() < 600000; ++k) {
        const std::size_t len = (k * 37) % 260;
        std::string line = filler(len, k);
        if (k % 5 == 0) line.insert((k * 11) % (len + 1), keys[(k / 5) % 5]);
        if (k % 35 == 1) line.insert(0, "NEEDLE");      // right after a line with a key
        if (k % 97 == 0) line.clear();                  // blank lines
        if (k % 89 == 0) line += " OTHER";              // for all-mode
        in += line;
        in += '\n';
        if (k % 400 == 0) {
            for (int r = 0; r < 150; ++r) in += "NEEDLE";
            in += '\n';
        }
    }
    in += "NEEDLE at the end without newline";
    return in;
}

// Text-mode bytes: CR is dropped (joining the key), NUL reads as a blank
// and Ctrl-Z ends the input.
std::string text_mode_input() {
    std::string in = "first line\r\nNEE\rDLE joined\r\nno key here\n";
    in += std::string("nul\0NEEDLE\n", 11);
    in += std::string("NEED\0LE split by a blank\n", 25);
    in += "needle small\n\n\r\n";
    in += "last NEEDLE before ^Z\n";
    in += "\x1a" "NEEDLE after Ctrl-Z\n";
    return in;
}

// Lines around the width of -j10 (2978 characters): the key across the
// cut, in the second piece, and lines exactly as wide as the width.
std::string wide_input() {
    std::string in;
    in += filler(2975, 1) + "NEEDLE" + filler(3000, 2) + "\n";
    in += "short NEEDLE\n";
    in += filler(4000, 3) + "NEEDLE tail\n";
    in += filler(2977, 4) + "\n";
    in += filler(2978, 5) + "\n";
    in += filler(2976, 6) + "N\n";
    in += "plain\n";
    in += filler(9000, 7) + "\n";
    in += filler(2970, 8) + "NEEDLE\n";
    in += "needle last";
    return in;
}

// One line exactly as wide as the width of -j10, newline included: it is
// not cut, but it alone raises the over-capacity warning.
std::string exact_width_input() {
    return "a NEEDLE\n" + filler(2976, 9) + "\nb\n" + filler(2977, 10) + "\nNEEDLE c\n";
}

struct Input {
    const char* name;
    std::string text;
    std::vector<std::string> extra;  // options the input needs
};

const std::vector<std::vector<std::string>> option_sets = {
    {},
    {"-x1"},
    {"-x20"},
    {"-#0", "-#0", "-E#"},
    {"-t1"},
    {"-t2", "-#0", "-E#"},
    {"-gNEEDLE", "-x7"},
    {"-gNEEDLE", "-x21"},
    {"-gNEEDLE", "-x20"},
    {"-gNEEDLE", "-#0", "-#0", "-E#"},
    {"-gOTHER", "-#0", "-#0", "-E#"},
    {"-gneedle", "-G3", "-x20"},
    {"-gNEEDLE", "-!2", "-x21"},
    {"-gNEEDLE", "-!-1"},
    {"-gNEEDLE", "-gOTHER", "-J1"},
    {"-gNEEDLE", "-t1", "-X99"},
    {"-gNEEDLE", "-b>"},
    {"-gNEEDLE", "-N3"},
    {"-gNEEDLE", "dle"},
    {"-gEEDLE", "-:NEEDLE first", "-:other"},
    {"NEEDLE", "-x16"},
    {"NEEDLE", "-x20", "-#0", "-E#"},
    {"OTHER", "-#0", "-#0", "-E#"},
    {"needle", "-C1"},
    {"-~NEEDLE", "-~OTHER", "-J2"},
    {"-~", "-~NEEDLE", "-J2"},
    // Several strings: the run's matcher, in the stages and over the buffer.
    {"-gNEEDLE", "-gOTHER", "-x7"},
    {"-gneedle", "-gother", "-G3", "-X99"},
    {"-gNEEDLE", "-gOTHER", "-!1", "-x21"},
    {"-gNEEDLE", "-gLE", "-gfirst", "-J1"},
    {"-gOTHER", "-gNEEDLE", "-/10"},
    {"-gOTHER", "-gE", "-/10", "-gNEE"},
    {"-g0q", "-g1q", "-g2q", "-g3q", "-g4q", "-g5q", "-g6q", "-g7q", "-g8q", "-g9q", "-gAq", "-gBq",
     "-gCq", "-gDq", "-gEq", "-gFq", "-gGq", "-gNEEDLE", "-gOTHER", "-gsmall", "-x7"},
    {"NEEDLE", "OTHER", "-x16"},
    {"needle", "other", "-C1", "-X99"},
    {"-~NEEDLE", "-~OTHER", "-~LE", "-J2"},
    {"-~0q", "-~1q", "-~2q", "-~3q", "-~4q", "-~5q", "-~6q", "-~7q", "-~8q", "-~9q", "-~Aq", "-~Bq",
     "-~Cq", "-~Dq", "-~Eq", "-~Fq", "-~Gq", "-~needle", "-~OTHER", "-C0", "-x16"},
    {"-N1", "-x14"},
    {"-N2", "-x20", "-#0", "-#0"},
    {"-N5", "-x14"},
    {"-N3000", "-#0", "-#0", "-E#"},
    {"-N7000", "-t1", "-x20"},
    {"-N2500", "-N-1", "-x14"},
    {"-N4", "-:one", "-:two"},
};

class FastPathSame : public ::testing::TestWithParam<std::size_t> {};

void expect_same_as_ordinary(const Input& input, const std::vector<std::string>& options,
                             const std::string& file) {
    std::vector<std::string> args = input.extra;
    if (!file.empty()) args.push_back("-f" + file);  // before any plain string
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> ordinary = args;
    ordinary.insert(ordinary.begin(), "-I32767");
    RunOptions opt;
    opt.input = file.empty() ? input.text : std::string();
    opt.close_stdin = !file.empty();
    const RunOutput fast = run_vorel(args, opt);
    const RunOutput slow = run_vorel(ordinary, opt);
    std::string what = std::string(input.name) + (file.empty() ? " (pipe)" : " (file)");
    for (const std::string& a : args) what += " " + a;
    EXPECT_EQ(fast.status, slow.status) << what;
    EXPECT_TRUE(fast.out == slow.out) << what << ": output differs (" << fast.out.size() << " and "
                                       << slow.out.size() << " bytes)";
    EXPECT_EQ(fast.err, slow.err) << what;
}

TEST_P(FastPathSame, AsTheOrdinaryPass) {
    static const Input inputs[] = {
        {"boundary", boundary_input(), {}},
        {"text_mode", text_mode_input(), {}},
        {"wide", wide_input(), {"-j10"}},
        {"exact_width", exact_width_input(), {"-j10"}},
    };
    const Input& input = inputs[GetParam()];
    TempDir dir;
    dir.write("in.txt", input.text);
    for (const auto& options : option_sets) {
        expect_same_as_ordinary(input, options, "");
        expect_same_as_ordinary(input, options, dir.file("in.txt"));
    }
}

std::string input_name(const ::testing::TestParamInfo<std::size_t>& info) {
    static const char* const names[] = {"boundary", "text_mode", "wide", "exact_width"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Inputs, FastPathSame, ::testing::Values(0u, 1u, 2u, 3u), input_name);

// The lines of `text` that hold any of `keys` (keep) or none (not keep), as the ordinary pass cuts them.
std::string lines_with_any(const std::string& text, const std::vector<std::string>& keys, bool keep) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        bool holds = false;
        for (const std::string& k : keys) holds |= line.find(k) != std::string::npos;
        if (holds == keep) out += line;
        at = end;
    }
    return out;
}

// The same for one key.
std::string lines_with(const std::string& text, const std::string& key, bool keep) {
    return lines_with_any(text, {key}, keep);
}

// The selections themselves, for the input with occurrences across buffer
// ends: what grep -F and grep -vF would print.
TEST(FastPath, SelectsTheLinesThatHoldTheString) {
    const std::string in = boundary_input();
    TempDir dir;
    dir.write("in.txt", in);
    RunOptions opt;
    opt.close_stdin = true;
    EXPECT_TRUE(run_vorel({"-f" + dir.file("in.txt"), "-gNEEDLE"}, opt).out ==
                lines_with(in, "NEEDLE", true));
    EXPECT_TRUE(run_vorel({"-f" + dir.file("in.txt"), "NEEDLE"}, opt).out ==
                lines_with(in, "NEEDLE", false));
    EXPECT_TRUE(run_vorel({"-f" + dir.file("in.txt")}, opt).out == in);
}

// Several strings at once: the lines grep -F -e ... -e ... and grep -vF would
// print, with few strings (the string-set library) and many (our own table).
TEST(FastPath, SelectsTheLinesThatHoldAnyOfTheStrings) {
    const std::string in = boundary_input();
    TempDir dir;
    dir.write("in.txt", in);
    RunOptions opt;
    opt.close_stdin = true;
    std::vector<std::string> few = {"NEEDLE", "OTHER", "qrs"};
    std::vector<std::string> many = few;
    // Appended piece by piece: GCC 12 at -O3 (the Windows cross build) warns
    // falsely of an overlapping copy in "z" + std::to_string(i).
    for (int i = 0; i < 30; ++i) {
        std::string key = "z";
        key += std::to_string(i);
        key += 'y';
        many.push_back(key);
    }
    for (const std::vector<std::string>& keys : {few, many}) {
        std::vector<std::string> grip = {"-f" + dir.file("in.txt")};
        std::vector<std::string> delete_ = grip;
        for (const std::string& k : keys) {
            grip.push_back("-g" + k);
            delete_.push_back(k);
        }
        EXPECT_TRUE(run_vorel(grip, opt).out == lines_with_any(in, keys, true)) << keys.size() << " strings";
        EXPECT_TRUE(run_vorel(delete_, opt).out == lines_with_any(in, keys, false)) << keys.size() << " strings";
    }
}

// A file of several megabytes: the buffer search moves to the string-set
// library, from the start for a file whose size is known, after some
// megabytes for a pipe; the lines are the same.
TEST(FastPath, SelectsTheLinesOfALargeInputWithTheLibrary) {
    std::string in;
    while (in.size() < 6 * 1024 * 1024) in += boundary_input() + "\n";
    TempDir dir;
    dir.write("in.txt", in);
    const std::vector<std::string> keys = {"NEEDLE", "OTHER", "qrs"};
    for (const bool piped : {false, true}) {
        RunOptions opt;
        if (piped) opt.input = in;
        else opt.close_stdin = true;
        std::vector<std::string> grip, delete_;
        if (!piped) grip = delete_ = {"-f" + dir.file("in.txt")};
        for (const std::string& k : keys) {
            grip.push_back("-g" + k);
            delete_.push_back(k);
        }
        const std::string how = piped ? "piped" : "named";
        EXPECT_TRUE(run_vorel(grip, opt).out == lines_with_any(in, keys, true)) << how;
        EXPECT_TRUE(run_vorel(delete_, opt).out == lines_with_any(in, keys, false)) << how;
        // The memory report is that of a run with one string.
        std::vector<std::string> one = {"-gNEEDLE", "-X99"};
        if (!piped) one.insert(one.begin(), "-f" + dir.file("in.txt"));
        grip.push_back("-X99");
        EXPECT_EQ(run_vorel(grip, opt).err, run_vorel(one, opt).err) << how;
    }
}

// The run's matcher is built and freed within the run: the memory report
// of a many-string run is that of a run with one string.
TEST(FastPath, ManyStringRunsLeaveNoMemory) {
    TempDir dir;
    dir.write("in.txt", boundary_input());
    RunOptions opt;
    opt.close_stdin = true;
    const std::string one_string = run_vorel({"-f" + dir.file("in.txt"), "-gNEEDLE", "-X99"}, opt).err;
    ASSERT_NE(one_string.find("Memory get/free level="), std::string::npos) << one_string;
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back("-gz" + std::to_string(i) + "y");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"-gNEEDLE", "-gOTHER"}, {"-gNEEDLE", "-gOTHER", "-J1"},
          {"-gneedle", "-gother", "-G3", "-t1"}, twenty, {"-~NEEDLE", "-~OTHER", "-C1"},
          {"-~NEEDLE", "-~OTHER", "-J2"}}) {
        args.insert(args.begin(), "-f" + dir.file("in.txt"));
        args.push_back("-X99");
        for (const bool ordinary : {false, true}) {
            std::vector<std::string> run = args;
            if (ordinary) run.insert(run.begin(), "-I32767");
            EXPECT_EQ(run_vorel(run, opt).err, one_string) << run[1] << " " << run[2];
        }
    }
}

// Headers of -F come before the first line written from each input, and
// side lines stay in step with every line read, skipped lines included.
TEST(FastPath, HeadersAndSideLinesStayInStep) {
    TempDir dir;
    dir.write("a.txt", "x\nNEEDLE a\ny\n");
    dir.write("b.txt", "NEEDLE b\n");
    dir.write("c.txt", "z\n");
    dir.write("side.dat", "1\n2\n3\n4\n5\n");
    RunOptions opt;
    opt.close_stdin = true;
    opt.cwd = dir.path;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-F*.txt"}, {"-F*.txt", "-gNEEDLE"}, {"-F*.txt", "-x20", "y"},
          {"-F*.txt", "-N2", "-N-1", "-x20"}, {"-F*.txt", "-N4", "-#0"}}) {
        std::vector<std::string> ordinary = args;
        ordinary.insert(ordinary.begin(), "-I32767");
        const RunOutput fast = run_vorel(args, opt);
        const RunOutput slow = run_vorel(ordinary, opt);
        EXPECT_EQ(fast.out, slow.out);
        EXPECT_EQ(fast.err, slow.err);
        EXPECT_NE(fast.err.find("INPUT [2]: B.TXT"), std::string::npos) << fast.err;
    }
    const RunOutput sided = run_vorel({"-gNEEDLE", "-u" + dir.file("side.dat"), "-f" + dir.file("a.txt")}, opt);
    EXPECT_EQ(sided.out, "2NEEDLE a\n");
}

}  // namespace

namespace {

// A string the string-set library gives up on (a periodic table row of 605
// bytes, as `printf '      |%.0s' $(seq 86)` and three blanks make it): its
// failed scans are searched again by our own table, so no line is lost.
TEST(FastPath, LibraryScanErrorLosesNoLine) {
    std::string row;
    for (int i = 0; i < 86; ++i) row += "      |";
    row += "   ";
    ASSERT_EQ(row.size(), 605u);
    std::string in;
    for (int i = 0; in.size() < 5 * 1024 * 1024; ++i)
        in += i % 600 == 599 ? "x" + row + "\n" : "line " + std::to_string(i) + " has no ERR here\n";
    in += "an ERROR\n";
    TempDir dir;
    dir.write("t.txt", in);
    const std::vector<std::string> keys = {row, "ERROR"};
    ASSERT_GE(lines_with_any(in, keys, true).size(), 300 * row.size());
    for (const bool piped : {false, true}) {
        RunOptions opt;
        if (piped) opt.input = in;
        else opt.close_stdin = true;
        std::vector<std::string> grip = {"-g" + row, "-gERROR"}, delete_ = {"-~" + row, "-~ERROR"};
        if (!piped) {
            grip.push_back("-f" + dir.file("t.txt"));
            delete_.push_back("-f" + dir.file("t.txt"));
        }
        const std::string how = piped ? "piped" : "named";
        const RunOutput gripped = run_vorel(grip, opt), deleted = run_vorel(delete_, opt);
        EXPECT_TRUE(gripped.out == lines_with_any(in, keys, true))
            << how << ": " << gripped.out.size() << " bytes gripped";
        EXPECT_TRUE(deleted.out == lines_with_any(in, keys, false))
            << how << ": " << deleted.out.size() << " bytes left";
        EXPECT_EQ(gripped.status, 0) << how;
    }
}

}  // namespace
