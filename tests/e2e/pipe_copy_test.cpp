// End to end: the plain copy of regular files into a pipe. However the
// bytes get from the file into the pipe, the reader of the pipe must see
// what text mode makes of the input (CR dropped, NUL read as a blank, the
// input ended by Ctrl-Z), a partial last line as it is, headers in their
// place, and lines cut at the width where the ordinary pass cuts them.
//
// The inputs are over a megabyte, so that the reader fills its buffer many
// times, and put the text-mode bytes after several clean buffers, at the
// edges of a read and in the partial line carried from one read to the
// next. The output goes through a real pipeline (`vorel ... | cat > out`).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/bounded_run.h"
#include "support/run_vorel.h"

namespace {

// Lines of 1 to 150 characters up to about `size` bytes, the last one
// without its newline.
std::string lines_of_text(std::size_t size, std::size_t seed) {
    static const char letters[] = "abcdefghij klmnopqrstuvwxyz ABCDEFGHIJ KLMNOPQRSTUVWXYZ 0123456789";
    std::string s;
    for (std::size_t k = 0; s.size() < size; ++k) {
        const std::size_t len = 1 + (k * 37 + seed) % 150;
        for (std::size_t i = 0; i < len; ++i) s.push_back(letters[(k * 7 + i * 3 + seed) % (sizeof letters - 1)]);
        s.push_back('\n');
    }
    s += "the last line has no newline";
    return s;
}

// What text mode makes of the bytes: CR dropped, NUL a blank, nothing
// from Ctrl-Z on.
std::string as_text_mode_reads(const std::string& in) {
    std::string out;
    for (char c : in) {
        if (c == 26) break;
        if (c == '\r') continue;
        out.push_back(c == 0 ? ' ' : c);
    }
    return out;
}

// Places where a read of the file ends (the reads ask for 16, 16, 32, 32,
// 64, 64 and then 128 KB) and the bytes around them.
constexpr std::size_t read_edge = 16 + 16 + 32 + 32 + 64 + 64 + 128 * 3;  // in KB

struct PipeCase {
    const char* name;
    std::string (*input)();
};

std::string clean_lines() { return lines_of_text(1300 * 1024, 1); }

std::string with_cr_late() {
    const std::string text = lines_of_text(1300 * 1024, 2);
    // In the carried partial line and just before, at and after a read's end.
    const std::size_t edge = read_edge * 1024;
    const std::size_t places[] = {edge - 3, edge - 1, edge, edge + 1, edge + 70000};
    std::string s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (std::find(std::begin(places), std::end(places), s.size()) != std::end(places)) s.push_back('\r');
        s.push_back(text[i]);
    }
    return s;
}

std::string crlf_everywhere() {
    std::string s;
    for (char c : lines_of_text(900 * 1024, 3)) {
        if (c == '\n') s.push_back('\r');
        s.push_back(c);
    }
    return s;
}

std::string with_nul_late() {
    std::string s = lines_of_text(1300 * 1024, 4);
    const std::size_t edge = read_edge * 1024;
    for (std::size_t at : {edge - 2, edge + 5, std::size_t{1000 * 1024}}) s[at] = '\0';
    return s;
}

std::string with_ctrl_z_late() {
    std::string s = lines_of_text(1300 * 1024, 5);
    s[read_edge * 1024 + 100] = 26;
    return s;
}

std::string with_ctrl_z_in_first_read() {
    std::string s = lines_of_text(1300 * 1024, 6);
    s[5000] = 26;
    return s;
}

const PipeCase pipe_cases[] = {
    {"clean", clean_lines},
    {"cr_late", with_cr_late},
    {"crlf_everywhere", crlf_everywhere},
    {"nul_late", with_nul_late},
    {"ctrl_z_late", with_ctrl_z_late},
    {"ctrl_z_in_first_read", with_ctrl_z_in_first_read},
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

// Runs a shell command line whose output goes to `out` in `dir`.
BoundedResult run_pipeline(const TempDir& dir, const std::string& line) {
    BoundedOptions opt;
    opt.binary = "/bin/sh";
    opt.cwd = dir.path;
    opt.timeout_s = 60;
    return run_bounded({"-c", line}, opt);
}

class PipeCopy : public ::testing::TestWithParam<PipeCase> {};

// The file named, on standard input, and on standard input when something
// before vorel has read its first kilobyte (the copy starts where the
// descriptor stood).
TEST_P(PipeCopy, GivesWhatTextModeReads) {
    const std::string in = GetParam().input();
    TempDir dir;
    dir.write("in", in);
    const std::string vorel = VOREL_BINARY;
    struct Way {
        const char* name;
        std::string line;
        std::string expected;
    };
    const Way ways[] = {
        {"named", vorel + " -fin | cat > out", as_text_mode_reads(in)},
        {"standard input", vorel + " < in | cat > out", as_text_mode_reads(in)},
        {"standard input at 1000",
         "{ dd bs=1000 count=1 of=/dev/null 2>/dev/null; " + vorel + "; } < in | cat > out",
         as_text_mode_reads(in.substr(1000))},
        {"named twice", vorel + " -fin -fin | cat > out", as_text_mode_reads(in) + as_text_mode_reads(in)},
    };
    for (const Way& w : ways) {
        const BoundedResult r = run_pipeline(dir, w.line);
        ASSERT_FALSE(r.timed_out) << w.name;
        EXPECT_EQ(r.status, 0) << w.name;
        EXPECT_EQ(r.err, "") << w.name;
        const std::string out = dir.read("out");
        EXPECT_TRUE(out == w.expected) << w.name << ": " << out.size() << " bytes, expected "
                                       << w.expected.size();
    }
}

// With options that keep the copy fast but add to it or stop it (headers
// between files, a limit of lines, a case change, a narrow width) the pipe
// gets what the ordinary pass writes into it: an input range that lets
// every line through (-I32767) keeps the fast path out of a run.
TEST_P(PipeCopy, AsTheOrdinaryPassWithOptions) {
    TempDir dir;
    dir.write("in", GetParam().input());
    dir.write("second", "a short second file\r\nwith two lines\n");
    const std::string vorel = VOREL_BINARY;
    const std::vector<std::string> option_sets = {
        "-X99 -fsecond -fin -fsecond",  // the headers go to standard error
        "-X99 -fin -fsecond 2>&1",      // ... or into the same pipe
        "-N20000 -fin",
        "-t1 -fin",
        "-j10 -fin",
        "-Bbefore -Eafter -fin",
    };
    for (const std::string& options : option_sets) {
        const BoundedResult fast = run_pipeline(dir, vorel + " " + options + " | cat > out");
        const std::string fast_out = dir.read("out");
        const BoundedResult slow = run_pipeline(dir, vorel + " -I32767 " + options + " | cat > out");
        const std::string slow_out = dir.read("out");
        ASSERT_FALSE(fast.timed_out || slow.timed_out) << options;
        EXPECT_EQ(fast.status, slow.status) << options;
        EXPECT_EQ(fast.err, slow.err) << options;
        EXPECT_TRUE(fast_out == slow_out) << options << ": " << fast_out.size() << " bytes, the ordinary pass "
                                          << slow_out.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PipeCopy, ::testing::ValuesIn(pipe_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that takes part of the copy and goes away: the pipeline ends
// without a word from vorel, whatever the input holds.
TEST(PipeCopyReaderGone, EndsQuietly) {
    TempDir dir;
    dir.write("clean", clean_lines());
    dir.write("cr", with_cr_late());
    const std::string vorel = VOREL_BINARY;
    for (const char* file : {"clean", "cr"}) {
        for (const std::string& line : {vorel + " -f" + file + " | head -c 300000 > out",
                                        vorel + " < " + file + " | head -c 300000 > out"}) {
            const BoundedResult r = run_pipeline(dir, line);
            ASSERT_FALSE(r.timed_out) << line;
            EXPECT_EQ(r.status, 0) << line;
            EXPECT_EQ(r.err, "") << line;
            EXPECT_EQ(dir.read("out").size(), 300000u) << line;
        }
    }
}

}  // namespace
