// Inputs that must not hurt: links back into the walked tree, names with
// control characters, unreadable names, and a -^ file that is also read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "support/bounded_run.h"
#include "support/run_vorel.h"

namespace fs = std::filesystem;

namespace {

// d/self points at d itself and d/up at the folder above it: the walk goes
// into neither a second time.
TEST(FilesSafety, WalkEndsOnLinksToAncestors) {
    TempDir dir;
    fs::create_directories(dir.file("d"));
    dir.write("d/a.txt", "a\n");
    fs::create_directory_symlink(".", dir.file("d/self"));
    fs::create_directory_symlink("..", dir.file("d/up"));
    RunOutput r = run_in(dir, {"-fd", "-+0", "-X8"});
    EXPECT_EQ(r.out, "+ D\nD/A.TXT\na\n+ D/SELF\n+ D/UP\n+ D/UP/D\n");
    EXPECT_EQ(r.status, 0);
}

// A link to a sibling is walked like a folder; only the way back is cut.
TEST(FilesSafety, WalkFollowsOtherLinks) {
    TempDir dir;
    fs::create_directories(dir.file("t/p"));
    fs::create_directories(dir.file("t/q"));
    dir.write("t/q/z.txt", "z\n");
    fs::create_directory_symlink("../q", dir.file("t/p/toq"));
    RunOutput r = run_in(dir, {"-ft", "-+0", "-**.TXT"});
    EXPECT_EQ(r.out, "z\nz\n");
}

TEST(FilesSafety, ControlCharactersAreJustNames) {
    TempDir dir;
    dir.write("x\ny.txt", "newline\n");
    dir.write("t\tb.txt", "tab\n");
    dir.write("$(touch pwned).txt", "dollar\n");
    dir.write("-rf.txt", "dash\n");
    RunOutput r = run_in(dir, {"-F*.txt", "-X8"});
    EXPECT_EQ(r.out, "$(TOUCH PWNED).TXT\ndollar\n-RF.TXT\ndash\nT\tB.TXT\ntab\nX\nY.TXT\nnewline\n");
    EXPECT_FALSE(fs::exists(dir.file("pwned")));
    r = run_in(dir, {"-F", "-+0", "-X8", "-*X?Y*"});
    EXPECT_EQ(r.out, "X\nY.TXT\nnewline\n");
}

// What cannot be read is an input without lines, reported with "+ ".
TEST(FilesSafety, UnreadableNames) {
    TempDir dir;
    fs::create_symlink("nowhere", dir.file("dangling"));
    dir.write("b.txt", "b\n");
    RunOutput r = run_in(dir, {"-fdangling", "-fb.txt", "-X7", "-X6"});
    EXPECT_EQ(r.out, "MATCHED: + DANGLING\nNONE [1]: DANGLING\nMATCHED: B.TXT\nINPUT [2]: B.TXT\nb\n");
    EXPECT_EQ(run_in(dir, {"-fdangling", "-x19"}).status, 0);
    EXPECT_EQ(run_in(dir, {"-fdangling", "-x18"}).status, 2);
    EXPECT_EQ(run_in(dir, {"-fdangling", "-+0", "-X6"}).out, "NONE [1]: DANGLING\n");
}

TEST(FilesSafety, UnreadableByPermission) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    TempDir dir;
    dir.write("locked.txt", "secret\n");
    fs::permissions(dir.file("locked.txt"), fs::perms::none);
    EXPECT_EQ(run_in(dir, {"-flocked.txt", "-X8"}).out, "+ LOCKED.TXT\n");
}

// An existing -^ file that the run reads (named, or matched by a pattern
// before the run made it) is read as it stood before the run, also when it
// is appended to with -+1 (so the run ends, and never reads its own lines).
TEST(FilesSafety, OutputFileAlsoAnInput) {
    TempDir dir;
    struct {
        std::vector<std::string> args;
        const char* written;
        std::string file;
    } cases[] = {
        {{"-fout.txt", "-fa.txt", "-^out.txt"}, "out.txt", "old\na1\n"},
        {{"-fout.txt", "-fa.txt", "-^out.txt", "-+1"}, "out.txt", "old\nold\na1\n"},
        {{"-fa.txt", "-fOUT.TXT", "-^out.txt"}, "out.txt", "a1\nold\n"},
        {{"-F*.txt", "-^out.txt", "-+1"}, "out.txt", "old\na1\nold\n"},
        // Made by this run, so not in its list.
        {{"-fa.txt", "-^new.txt", "-F*.txt", "-X2"}, "new.txt", "a1\na1\nold\n"},
    };
    for (const auto& c : cases) {
        dir.write("a.txt", "a1\n");
        dir.write("out.txt", "old\n");
        fs::remove(dir.file("new.txt"));
        // Through a time limit: a run that fed itself would never end.
        BoundedOptions o;
        o.cwd = dir.path;
        o.timeout_s = 20;
        BoundedResult r = run_bounded(c.args, o);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_FALSE(r.timed_out) << shown;
        EXPECT_EQ(r.status, 0) << shown;
        EXPECT_EQ(dir.read(c.written), c.file) << shown;
    }
}

// The same holds for a file that standard output or, under -V, the
// decorations are appended to by the shell.
TEST(FilesSafety, RedirectedOutputAlsoAnInput) {
    TempDir dir;
    const std::string cases[][2] = {
        {"-fa.txt >> a.txt", "a1\na2\na1\na2\n"},
        {"-fa.txt -V -bX 2>> a.txt >/dev/null", "a1\na2\nXX"},
    };
    for (const auto& c : cases) {
        dir.write("a.txt", "a1\na2\n");
        std::string cmd = "cd '" + dir.path + "' && timeout 20 '" VOREL_BINARY "' " + c[0] + " </dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << c[0];
        EXPECT_EQ(dir.read("a.txt"), c[1]) << c[0];
    }
}

// A shorthand that VORELFILES does not fill names no file, never a path
// from the root.
TEST(FilesSafety, UnfilledShorthand) {
    TempDir dir;
    dir.write("one.txt", "one\n");
    RunOptions o;
    o.cwd = dir.path;
    o.env = {"VORELFILES=one.txt"};
    RunOutput r = run_vorel({"-f//1", "-f//2", "-f//etc/hostname", "-X6", "-+0"}, o);
    EXPECT_EQ(r.out, "INPUT [1]: ONE.TXT\none\n\nNONE [2]: //2\nNONE [3]: //ETC/HOSTNAME\n");
    r = run_vorel({"-u//2", "-f//1"}, o);
    EXPECT_EQ(r.out, "one\n");
}

}  // namespace
