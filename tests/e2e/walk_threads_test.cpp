// A walk reads files ahead on threads of its own (VORELJOBS), and a run
// writes exactly what it writes on one thread: standard output, the error
// stream, the -^ file and the status, byte for byte, on a random tree
// (fixed seed) that holds every kind of entry a walk meets: small and large
// files, empty ones, text-mode bytes, a line over the width, a FIFO, a file
// and a folder that the run may not read, links to a file, to a folder
// above and to nothing, and the run's own output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "support/bounded_run.h"
#include "support/child_state.h"
#include "support/run_vorel.h"

namespace {

namespace fs = std::filesystem;

const char* const words[] = {"alpha", "Beta", "gamma", "NEEDLE", "needle", "delta", "x", "", "  \t"};

std::string random_line(std::mt19937& rng) {
    std::string line;
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
        if (i) line += ' ';
        line += words[rng() % (sizeof words / sizeof *words)];
    }
    return line;
}

std::string random_file(std::mt19937& rng) {
    std::string text;
    switch (rng() % 12) {
        case 0: return text;                                     // empty
        case 1: text = std::string(140 * 1024, 'a') + "\nNEEDLE big\n"; break;  // past a slot
        case 2: text = "cr\r\nNEEDLE nul \0 here\n"; text.push_back('\0'); break;
        case 3: text = "before NEEDLE\n\x1a after the end\n"; break;  // Ctrl-Z ends it
        case 4: text = std::string(30000, 'w') + " NEEDLE\n"; break;   // over the width
        default: break;
    }
    const int lines = static_cast<int>(rng() % 30);
    for (int i = 0; i < lines; ++i) text += random_line(rng) + "\n";
    if (rng() % 5 == 0) text += "no newline NEEDLE";
    return text;
}

void write_file(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// Folders of folders of files, the names in mixed case.
void make_tree(const std::string& root, std::mt19937& rng, int depth, int folders) {
    fs::create_directories(root);
    ::chmod(root.c_str(), 0755);
    const int files = 3 + static_cast<int>(rng() % 25);
    for (int i = 0; i < files; ++i) {
        const std::string name = std::string(rng() % 2 ? "f" : "F") + std::to_string(i) + (rng() % 3 ? ".log" : ".TXT");
        write_file(root + "/" + name, random_file(rng));
    }
    if (depth > 0) {
        for (int i = 0; i < folders; ++i)
            make_tree(root + "/d" + std::to_string(i), rng, depth - 1, 1 + static_cast<int>(rng() % 4));
    }
}

class WalkThreads : public ::testing::Test {
protected:
    static TempDir* dir;
    static std::string tree;

    static void SetUpTestSuite() {
        dir = new TempDir;
        ::chmod(dir->path.c_str(), 0777);  // -^ files are made here by nobody
        tree = dir->file("tree");
        std::mt19937 rng(20261214);
        make_tree(tree, rng, 2, 3);
        write_file(tree + "/d0/secret.log", "NEEDLE secret\n");
        ::chmod((tree + "/d0/secret.log").c_str(), 0);
        fs::create_directories(tree + "/locked");
        write_file(tree + "/locked/x.log", "NEEDLE locked\n");
        ::chmod((tree + "/locked").c_str(), 0311);  // entered, never listed
        ASSERT_EQ(::mkfifo((tree + "/d1/pipe.log").c_str(), 0644), 0);
        fs::create_symlink("../f0.log", tree + "/d0/to_file.log");
        fs::create_symlink("..", tree + "/d0/to_parent");
        fs::create_symlink("nowhere", tree + "/d0/dangling.log");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    // The run as nobody, on one thread and on several; both the same.
    static void expect_same(const std::vector<std::string>& args, const std::string& cwd = "") {
        RunOutput one, many;
        std::string file_one, file_many;
        for (const char* jobs : {"VORELJOBS=1", "VORELJOBS=4"}) {
            fs::remove(dir->file("made.txt"));
            RunOptions o;
            o.cwd = cwd.empty() ? dir->path : cwd;
            o.env = {jobs};
            o.unprivileged = true;
            const RunOutput r = run_vorel(args, o);
            const std::string made = fs::exists(dir->file("made.txt")) ? dir->read("made.txt") : "(none)";
            if (std::string(jobs) == "VORELJOBS=1") one = r, file_one = made;
            else many = r, file_many = made;
        }
        std::string line;
        for (const std::string& a : args) line += a + " ";
        EXPECT_EQ(one.out, many.out) << line;
        EXPECT_EQ(one.err, many.err) << line;
        EXPECT_EQ(one.status, many.status) << line;
        EXPECT_EQ(file_one, file_many) << line;
        EXPECT_FALSE(one.out.empty() && one.err.empty()) << line << ": the run did nothing";
    }
};
TempDir* WalkThreads::dir = nullptr;
std::string WalkThreads::tree;

TEST_F(WalkThreads, EveryLineAndMessageAsOnOneThread) {
    const std::string t = "-ftree";
    const std::vector<std::vector<std::string>> cases = {
        {"-+0", t},
        {"-+0", t, "-gNEEDLE"},
        {"-+0", t, "-gneedle", "-G3"},
        {"-+0", t, "NEEDLE"},
        {"-+0", t, "-t1"},
        {"-+0", t, "-gNEEDLE", "-X2"},
        {"-+0", t, "-gNEEDLE", "-X3"},
        {"-+0", t, "-gNEEDLE", "-X4"},
        {"-+0", t, "-gNEEDLE", "-X5"},
        {"-+0", t, "-gNEEDLE", "-X6"},
        {"-+0", t, "-X6"},
        {"-+0", t, "-gNEEDLE", "-X7"},
        {"-+0", t, "-gNEEDLE", "-X8"},
        {"-+0", t, "-gNEEDLE", "-X9"},
        {"-+0", t, "-gNEEDLE", "-X10"},
        {"-+0", t, "-gNEEDLE", "-X11", "-X6"},
        {"-+0", t, "-gNEEDLE", "-b#:", "-#0"},
        {"-+0", t, "-b#:", "-#5", "-X4"},
        {"-+0", t, "-**.LOG", "-gNEEDLE", "-X6"},
        {"-+0", t, "-`*D1*", "-X8"},
        {"-+0", t, "-`*.TXT", "-**/D?/*", "-gNEEDLE", "-X5"},
        {"-+0", t, "-N-2", "-X6"},
        {"-+0", t, "-gNEEDLE", "-!2", "-X4"},
        {"-+0", t, "-palpha", "-PBeta", "-X6"},
        {"-+0", t, "-o5", "-O40", "-X6"},
        {"-+0", t, "-i-3", "-X5"},
        {"-+0", t, "-gNEEDLE", "-x19"},
        {"-+0", t, "-gNEEDLE", "-^made.txt", "-X6"},
        {"-+0", "-ftree/d0", "-ftree/d2", "-fnosuch", "-gNEEDLE", "-X6"},
    };
    for (const std::vector<std::string>& c : cases) expect_same(c);
}

TEST_F(WalkThreads, PatternListsAsOnOneThread) {
    expect_same({"-F*", "-X6"}, tree);
    expect_same({"-F*", "-+0", "-gNEEDLE", "-X7"}, tree);
    expect_same({"-Fd0/*", "-Fd1/*.LOG", "-gNEEDLE", "-X5"}, tree);
}

// The run's output is a file inside the tree it walks: it is read as it
// stood before the run (empty), on any number of threads, also when a
// worker could read it ahead with output already in it (the file before
// it fills the output buffer more than once).
TEST_F(WalkThreads, OwnOutputInTheTreeAsOnOneThread) {
    const std::string own = dir->file("own");
    fs::create_directories(own + "/a");
    fs::create_directories(own + "/b");
    std::string big;
    for (int i = 0; big.size() < 100 * 1024; ++i) big += "line " + std::to_string(i) + " of the big file\n";
    write_file(own + "/a/big.log", big);
    for (int i = 0; i < 20; ++i) write_file(own + "/b/f" + std::to_string(10 + i) + ".log", "small\n");
    std::string outs[2], errs[2];
    int status[2];
    for (int i = 0; i < 2; ++i) {
        BoundedOptions o;
        o.cwd = dir->path;
        o.stdout_path = own + "/b/zz_out.log";
        o.env = {i == 0 ? "VORELJOBS=1" : "VORELJOBS=4"};
        const BoundedResult r = run_bounded({"-+0", "-fown", "-X6"}, o);
        status[i] = r.status;
        errs[i] = r.err;
        outs[i] = dir->read("own/b/zz_out.log");
        fs::remove(own + "/b/zz_out.log");
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(errs[0], errs[1]);
    EXPECT_EQ(status[0], status[1]);
    // The last input, read as empty: its header ends the output.
    const std::string last = "INPUT [22]: OWN/B/ZZ_OUT.LOG\n";
    EXPECT_EQ(outs[0].substr(outs[0].size() - std::min(outs[0].size(), last.size())), last);
}

// A break while the run waits on a FIFO between two walks: what went out
// before it, and the status, are the same on any number of threads.
TEST_F(WalkThreads, BreakInTheMiddleAsOnOneThread) {
    const std::string fifo = dir->file("gate");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string outs[2];
    int status[2];
    for (int i = 0; i < 2; ++i) {
        BoundedOptions o;
        o.cwd = dir->path;
        o.stdout_path = dir->file("break_out.txt");
        o.env = {i == 0 ? "VORELJOBS=1" : "VORELJOBS=4"};
        o.while_running = [&](pid_t pid) {
            // The run opens the FIFO at its turn and waits in the open for
            // a writer; once one comes it waits for bytes: the break then.
            int writer = -1;
            for (int tries = 0; writer < 0 && tries < 100000; ++tries) {
                writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer < 0) {
                    ASSERT_TRUE(wait_asleep(pid));
                }
            }
            ASSERT_GE(writer, 0);
            ASSERT_TRUE(wait_in_syscall(pid, SYS_read));
            ::kill(pid, SIGINT);
            ::close(writer);
        };
        const BoundedResult r = run_bounded(
            {"-+0", "-ftree/d0", "-fgate", "-ftree/d2", "-gNEEDLE", "-X6", "-&0", "-&0", "-&0", "-&0", "-&7"}, o);
        EXPECT_FALSE(r.timed_out);
        status[i] = r.status;
        outs[i] = dir->read("break_out.txt");
    }
    fs::remove(fifo);
    EXPECT_EQ(status[0], 7);
    EXPECT_EQ(status[0], status[1]);
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_NE(outs[0].find("NEEDLE"), std::string::npos);
    EXPECT_EQ(outs[0].find("TREE/D2"), std::string::npos);
}

}  // namespace
