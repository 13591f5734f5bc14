// Hostile input end to end: binary files, enormous lines, millions of lines,
// control bytes, thousands of files, deep and looping directories, side
// files out of step, and a run that reads what it writes. Each run ends with
// the documented output and status under a time limit (the child is killed
// when it reaches it) and with flat memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/bounded_run.h"
#include "support/run_vorel.h"

namespace {
namespace fs = std::filesystem;

constexpr std::size_t widest_line = 21844;  // the reader's width without -j
constexpr long rss_limit_kb = 32 * 1024;
const std::string width_warning = "\nWARNING: Line width over capacity (21844).\n";

// The input as the reader sees it: CR dropped, NUL read as a blank, nothing
// after the first Ctrl-Z.
std::string text_mode(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        if (c == 26) break;
        if (c == '\r') continue;
        out.push_back(c == 0 ? ' ' : c);
    }
    return out;
}

// The lines the reader delivers: up to a newline, or `widest_line`
// characters when the line is longer. `reached` tells whether a line filled
// the whole width (the end-of-run warning).
std::size_t reader_lines(const std::string& text, bool& reached) {
    std::size_t lines = 0, run = 0;
    reached = false;
    for (char c : text) {
        ++run;
        if (run == widest_line) reached = true;
        if (c == '\n' || run == widest_line) {
            ++lines;
            run = 0;
        }
    }
    return lines + (run > 0 ? 1 : 0);
}

// Checks what every hostile run must give: it ended by itself, by exit,
// in bounded memory.
void expect_clean_end(const BoundedResult& r, int status) {
    ASSERT_FALSE(r.timed_out) << "the run did not end within its time limit";
    EXPECT_FALSE(r.signaled) << "ended by signal " << r.status - 128;
    EXPECT_EQ(r.status, status);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(r.peak_rss_kb, rss_limit_kb) << "peak memory " << r.peak_rss_kb << " KiB";
#endif
}

class Hostile : public ::testing::Test {
protected:
    TempDir dir;
    // Standard output into the file "out" of the folder.
    BoundedOptions to_out() {
        BoundedOptions o;
        o.stdout_path = dir.file("out");
        return o;
    }
    BoundedOptions on_stdin(const std::string& name) {
        BoundedOptions o = to_out();
        o.stdin_path = dir.file(name);
        return o;
    }
};

// Random bytes copied as text: with the Ctrl-Z bytes in place (the input
// ends at the first) and without them (every byte passes), counting lines
// with -x20 (the count's low 8 bits are the status).
TEST_F(Hostile, RandomBinaryFilesCopyAsText) {
    std::mt19937 gen(20240607);
    std::string raw(4 << 20, '\0');
    for (char& c : raw) c = static_cast<char>(gen() & 0xff);
    for (bool keep_ctrl_z : {true, false}) {
        std::string input = raw;
        if (!keep_ctrl_z)
            for (char& c : input)
                if (c == 26) c = 27;
        dir.write("bin", input);
        BoundedResult r = run_bounded({"-x20"}, on_stdin("bin"));
        std::string want = text_mode(input);
        bool reached = false;
        std::size_t lines = reader_lines(want, reached);
        expect_clean_end(r, static_cast<int>(lines & 0xff));
        EXPECT_EQ(dir.read("out"), want) << "Ctrl-Z kept: " << keep_ctrl_z;
        EXPECT_EQ(r.err, reached ? width_warning : "");
    }
}

// One line of 100 MB without a newline arrives in pieces of the widest
// width and leaves as it came, in flat memory.
TEST_F(Hostile, HundredMegabyteLineWithoutNewline) {
    const std::size_t size = 100u << 20;
    dir.write("big", std::string(size, 'x'));
    BoundedResult r = run_bounded({}, on_stdin("big"));
    expect_clean_end(r, 0);
    EXPECT_EQ(r.err, width_warning);
    struct stat st{};
    ASSERT_EQ(::stat(dir.file("out").c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), size);
    int fd = ::open(dir.file("out").c_str(), O_RDONLY);
    std::string chunk(1 << 20, '\0');
    bool only_x = true;
    for (ssize_t got; (got = ::read(fd, chunk.data(), chunk.size())) > 0;)
        only_x = only_x && chunk.find_first_not_of('x') >= static_cast<std::size_t>(got);
    ::close(fd);
    EXPECT_TRUE(only_x);
    fs::remove(dir.file("big"));
    fs::remove(dir.file("out"));
}

// A million empty lines: copied, all yanked (-y1, event 15), and counted
// (-x20: 1000000 in 16 bits is 16960, whose low 8 bits are 64).
TEST_F(Hostile, MillionEmptyLines) {
    dir.write("empty", std::string(1000000, '\n'));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::size_t out_size;
    };
    const Case cases[] = {
        {{}, 0, 1000000},
        {{"-y1", "-x15"}, 2, 0},
        {{"-x20"}, 64, 1000000},
        {{"-N10", "-x14"}, 2, 10},  // the output limit (event 14) ends the run early
    };
    for (const Case& c : cases) {
        BoundedResult r = run_bounded(c.args, on_stdin("empty"));
        expect_clean_end(r, c.status);
        std::string out = dir.read("out");
        EXPECT_EQ(out.size(), c.out_size) << c.args.size();
        EXPECT_EQ(out.find_first_not_of('\n'), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

// Files made of one control byte only.
TEST_F(Hostile, FilesFullOfControlBytes) {
    const std::size_t size = 3 << 20;
    struct Case {
        const char* name;
        char byte;
        std::string want;
        bool warning;
    };
    const Case cases[] = {
        {"cr", '\r', "", false},                         // nothing but dropped bytes
        {"ctrl-z", 26, "", false},                       // the input ends at once
        {"nul", '\0', std::string(size, ' '), true},     // blanks, in widest pieces
        {"crlf", '\0', "", false},                       // filled in below
    };
    for (const Case& c : cases) {
        std::string input(size, c.byte);
        std::string want = c.want;
        if (std::string(c.name) == "crlf") {
            input.clear();
            for (std::size_t i = 0; i < size / 2; ++i) input += "\r\n";
            want = std::string(size / 2, '\n');
        }
        dir.write(c.name, input);
        // -x1: "empty" when no line got through.
        BoundedResult r = run_bounded({"-x1"}, on_stdin(c.name));
        expect_clean_end(r, want.empty() ? 2 : 0);
        EXPECT_EQ(dir.read("out"), want) << c.name;
        EXPECT_EQ(r.err, c.warning ? width_warning : "") << c.name;
    }
}

// Ten thousand files under one -F pattern are read in name order, each
// opened and closed in turn (a descriptor kept open would run out long
// before the end).
TEST_F(Hostile, TenThousandFilesUnderOnePattern) {
    fs::create_directory(dir.file("many"));
    std::string want;
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%05d.txt", i);
        dir.write(std::string("many/") + name, std::string("line of ") + name + "\n");
        want += std::string("line of ") + name + "\n";
    }
    BoundedResult r = run_bounded({"-F" + dir.file("many/*.txt"), "-X0", "-x19"}, to_out());
    expect_clean_end(r, 2);
    EXPECT_EQ(dir.read("out"), want);
    EXPECT_EQ(r.err, "");
}

// -+0 walks a tree 50 folders deep, and a folder whose links lead back to
// itself, to its parent and to themselves, and ends, having read every
// file once.
TEST_F(Hostile, DeepTreeAndLinkLoopsUnderDirectoryWalk) {
    std::string path = "deep";
    for (int depth = 1; depth <= 50; ++depth) {
        fs::create_directory(dir.file(path));
        dir.write(path + "/file", "depth " + std::to_string(depth) + "\n");
        path += "/d";
    }
    BoundedOptions o = to_out();
    BoundedResult r = run_bounded({"-F" + dir.file("deep"), "-+0", "-X0"}, o);
    expect_clean_end(r, 0);
    // Each folder lists "d" before "file": the deepest file comes first.
    std::string reversed;
    for (int depth = 50; depth >= 1; --depth) reversed += "depth " + std::to_string(depth) + "\n";
    EXPECT_EQ(dir.read("out"), reversed);

    fs::create_directory(dir.file("loop"));
    fs::create_directory(dir.file("loop/sub"));
    dir.write("loop/file", "once\n");
    fs::create_directory_symlink(".", dir.file("loop/self"));
    fs::create_directory_symlink("..", dir.file("loop/sub/up"));
    fs::create_symlink("spin", dir.file("loop/spin"));  // a link to itself
    r = run_bounded({"-F" + dir.file("loop"), "-+0", "-X0", "-x19"}, o);
    expect_clean_end(r, 2);
    EXPECT_EQ(dir.read("out"), "once\n");
}

// A FIFO nobody writes to and a link to an endless device, found by a
// pattern and by a walk, are passed over like names that do not open; the
// regular file beside them is read.
TEST_F(Hostile, FifoAndDeviceAmongListedNames) {
    fs::create_directories(dir.file("odd/sub"));
    dir.write("odd/a.txt", "a\n");
    dir.write("odd/sub/b.txt", "b\n");
    ASSERT_EQ(::mkfifo(dir.file("odd/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("odd/sub/fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("odd/zero"));
    BoundedOptions o = to_out();
    o.timeout_s = 20;
    BoundedResult r = run_bounded({"-F" + dir.file("odd/*"), "-X0"}, o);
    expect_clean_end(r, 0);
    EXPECT_EQ(dir.read("out"), "a\n");
    r = run_bounded({"-F" + dir.file("odd"), "-+0", "-X0"}, o);
    expect_clean_end(r, 0);
    EXPECT_EQ(dir.read("out"), "a\nb\n");
}

// Side files out of step with the input, side files that are the input,
// and -^ naming the input.
TEST_F(Hostile, SideAndOutputFilesAgainstTheInput) {
    const std::string input = "a1\na2\na3\na4\n";
    dir.write("short", "s1\n");
    dir.write("long", "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\n");
    struct Case {
        std::vector<std::string> args;
        std::string want_out;
        std::string want_in;  // the input file after the run
    };
    const Case cases[] = {
        {{"-u" + dir.file("short")}, "s1a1\na2\na3\na4\n", input},
        {{"-U" + dir.file("long")}, "a1l1\na2l2\na3l3\na4l4\n", input},
        {{"-u" + dir.file("in"), "-U" + dir.file("in")}, "a1a1a1\na2a2a2\na3a3a3\na4a4a4\n", input},
        {{"-u" + dir.file("short"), "-+3"}, "s1a1\ns1a2\ns1a3\ns1a4\n", input},
        // -^ on the input edits it in place: it is read as it stood.
        {{"-^" + dir.file("in")}, "", input},
        // With -+1 it is read as it stood and its lines are added once, not
        // for ever.
        {{"-^" + dir.file("in"), "-+1"}, "", input + input},
    };
    for (const Case& c : cases) {
        dir.write("in", input);
        std::vector<std::string> args = c.args;
        args.push_back("-f" + dir.file("in"));
        BoundedResult r = run_bounded(args, to_out());
        expect_clean_end(r, 0);
        EXPECT_EQ(dir.read("out"), c.want_out) << args[0];
        EXPECT_EQ(dir.read("in"), c.want_in) << args[0];
    }
}

}  // namespace
