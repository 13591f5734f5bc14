// A -^ file that the run also reads is edited in place: the run reads it as
// it stood, and the output replaces it only when the run is complete. An
// output appended to the very file that is read (standard input, a command
// file) is not read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_state.h"
#include "support/bounded_run.h"
#include "support/run_vorel.h"

namespace fs = std::filesystem;

namespace {

// The names a folder holds, sorted: a temporary file left behind shows here.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

BoundedResult run_bounded_in(const TempDir& dir, const std::vector<std::string>& args,
                             const std::string& stdin_path = "") {
    BoundedOptions o;
    o.cwd = dir.path;
    o.timeout_s = 20;  // a run that fed itself would never end
    o.stdin_path = stdin_path;
    return run_bounded(args, o);
}

// Every way the run may read the file it writes: by -f under the same or
// another spelling or through a link, on standard input, as a side file,
// found by -F, or found by a walk.
TEST(FilesInPlace, OutputReplacesTheFileItRead) {
    struct Case {
        std::vector<std::string> args;
        const char* stdin_name;  // in the folder; null: none
        const char* written;
        std::string want;
    } cases[] = {
        {{"-fa.txt", "-t1", "-^a.txt"}, nullptr, "a.txt", "A1\nA2\n"},
        {{"-fA.TXT", "-fb.txt", "-^a.txt"}, nullptr, "a.txt", "a1\na2\nb1\nb2\n"},
        {{"-flink", "-^a.txt", "-b>"}, nullptr, "a.txt", ">a1\n>a2\n"},
        {{"-fb.txt", "-^link", "-:x", "-f"}, "a.txt", "a.txt", "xb1\nb2\na1\na2\n"},
        {{"-t1", "-^a.txt"}, "a.txt", "a.txt", "A1\nA2\n"},
        {{"-fb.txt", "-ua.txt", "-^a.txt"}, nullptr, "a.txt", "a1b1\na2b2\n"},
        {{"-F*.txt", "-^out.txt", "-X0"}, nullptr, "out.txt", "a1\na2\nb1\nb2\nold\n"},
        {{"-F*.txt", "-^OUT.TXT", "-X0", "-N3"}, nullptr, "out.txt", "a1\na2\nb1\n"},
        {{"-fd", "-+0", "-^d/IN.TXT", "-t1"}, nullptr, "d/in.txt", "DEEP\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("a.txt", "a1\na2\n");
        dir.write("b.txt", "b1\nb2\n");
        dir.write("out.txt", "old\n");
        fs::create_directory(dir.file("d"));
        dir.write("d/in.txt", "deep\n");
        fs::create_symlink("a.txt", dir.file("link"));
        const Names before = names_in(dir.path);
        BoundedResult r = run_bounded_in(dir, c.args, c.stdin_name ? dir.file(c.stdin_name) : "");
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_FALSE(r.timed_out) << shown;
        EXPECT_EQ(r.status, 0) << shown << r.err;
        EXPECT_EQ(dir.read(c.written), c.want) << shown;
        EXPECT_EQ(names_in(dir.path), before) << shown;
        EXPECT_EQ(names_in(dir.file("d")), Names{"in.txt"}) << shown;
        EXPECT_TRUE(fs::is_symlink(dir.file("link"))) << shown;
    }
}

// The run never reads what it writes itself: a walk leaves out the
// temporary file of an in-place rewrite and a -^ file the run made (no
// number, header, report, event or message); a name that finds the run's
// new -^ file has no file, as it had none before the run.
TEST(FilesInPlace, RunNeverReadsItsOwnNewFiles) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* written;
        std::string file, out, err;
        int status;
    } cases[] = {
        {"walk_beside_the_temporary_file", {"-F", "-+0", "-X2", "-^sub/out.txt"}, "sub/out.txt", "top\nold\nold\n",
         "", "", 0},
        {"walk_headers_are_the_users_files", {"-f.", "-+0", "-^o.txt", "-X6"}, "o.txt",
         "INPUT [1]: ./A.TXT\ntop\n\nINPUT [2]: ./O.TXT\nold\n\nINPUT [3]: ./SUB/OUT.TXT\nold\n", "", "", 0},
        {"walk_beside_a_new_output", {"-f.", "-+0", "-^new.txt", "-X6", "-X8", "-x19"}, "new.txt",
         "INPUT [1]: ./A.TXT\ntop\n\nINPUT [2]: ./O.TXT\nold\n\nINPUT [3]: ./SUB/OUT.TXT\nold\n",
         "+ .\n./A.TXT\n./O.TXT\n+ ./SUB\n./SUB/OUT.TXT\n", "", 2},
        {"named_new_output", {"-fX", "-^X", "-X7", "-x19"}, "X", "", "MATCHED: + X\n",
         "vorel: X: No such file or directory\n", 0},
        {"named_new_output_still_matches_its_name", {"-fX", "-^X", "-x18"}, "X", "", "",
         "vorel: X: No such file or directory\n", 2},
        {"side_file_new_output", {"-fa.txt", "-uX", "-^X"}, "X", "top\n", "",
         "vorel: X: No such file or directory\n", 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::create_directory(dir.file("sub"));
        dir.write("a.txt", "top\n");
        dir.write("o.txt", "old\n");
        dir.write("sub/out.txt", "old\n");
        RunOptions o;
        o.close_stdin = true;
        const RunOutput r = run_in(dir, c.args, o);
        EXPECT_EQ(dir.read(c.written), c.file) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(names_in(dir.file("sub")), Names{"out.txt"}) << c.name;
    }
}

// The rewritten file keeps its permission bits and owner; a link named by
// -^ stays a link. A file the run does not read, or a device, is written
// where it is, as ever.
TEST(FilesInPlace, KeepsModeOwnerLinkAndDevices) {
    TempDir dir;
    dir.write("a.txt", "a1\n");
    dir.write("b.txt", "b1\n");
    fs::create_symlink("a.txt", dir.file("link"));
    ASSERT_EQ(::chmod(dir.file("a.txt").c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir.file("a.txt").c_str(), 65534, 65534), 0);
    }

    RunOutput r = run_in(dir, {"-fa.txt", "-t1", "-^link"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("a.txt"), "A1\n");
    EXPECT_TRUE(fs::is_symlink(dir.file("link")));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }

    // Not read by the run: emptied and written in place, the same file.
    const ino_t ino = st.st_ino;
    r = run_in(dir, {"-fb.txt", "-^a.txt"});
    EXPECT_EQ(dir.read("a.txt"), "b1\n");
    ASSERT_EQ(::stat(dir.file("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, ino);

    r = run_in(dir, {"-f/dev/null", "-fa.txt", "-^/dev/null"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A file that may be written but not replaced is written back through the
// descriptor it was opened with, after the whole run: in a folder that
// takes no new file (the copy waits in $TMPDIR), and in a sticky folder
// where another user owns it (the rename would be refused at the very end,
// with the run's output lost). The same file keeps the new content, and no
// copy is left anywhere. With no room for the copy at all, the run says why
// and writes nothing: the file stays as it was, and no other output appears.
TEST(FilesInPlace, FileThatCannotBeReplacedIsWrittenBack) {
    const struct {
        const char* name;
        mode_t folder_mode;
        bool tmp_usable;
        int status;
        const char* content;  // of ro/a.txt afterwards
    } cases[] = {
        {"folder_takes_no_new_file", 0555, true, 0, "beginA1\n"},
        {"sticky_folder_of_another_user", 01777, true, 0, "beginA1\n"},
        {"no_room_anywhere", 0555, false, 1, "a1\n"},
    };
    for (const auto& c : cases) {
        TempDir dir, tmp;
        const std::string ro = dir.file("ro");
        fs::create_directory(ro);
        dir.write("ro/a.txt", "a1\n");
        ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(tmp.path.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(dir.file("ro/a.txt").c_str(), 0666), 0);
        ASSERT_EQ(::chmod(ro.c_str(), c.folder_mode), 0);
        struct stat before;
        ASSERT_EQ(::stat(dir.file("ro/a.txt").c_str(), &before), 0);
        RunOptions o;
        o.cwd = dir.path;
        o.unprivileged = true;
        o.env = {"TMPDIR=" + (c.tmp_usable ? tmp.path : dir.file("nosuch"))};
        const RunOutput r = run_vorel({"-fro/a.txt", "-t1", "-^ro/a.txt", "-Bbegin"}, o);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, c.status ? "vorel: " + fs::canonical(ro).string() + ": Permission denied\n" : "")
            << c.name;
        EXPECT_EQ(dir.read("ro/a.txt"), c.content) << c.name;
        struct stat after;
        ASSERT_EQ(::stat(dir.file("ro/a.txt").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_mode & 07777, 0666u) << c.name;
        EXPECT_EQ(names_in(ro), Names{"a.txt"}) << c.name;
        EXPECT_EQ(names_in(tmp.path), Names{}) << c.name;
        ::chmod(ro.c_str(), 0755);
    }
}

// A fatal error after part of the new content was written: the file stays
// whole and the temporary file is gone.
TEST(FilesInPlace, FatalErrorLeavesTheFileWhole) {
    TempDir dir;
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
    dir.write("a.txt", big);
    // Standard input is a folder: reading it fails once a.txt is done.
    BoundedResult r = run_bounded_in(dir, {"-fa.txt", "-f", "-^a.txt"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vorel: standard input: Is a directory\n");
    EXPECT_EQ(dir.read("a.txt"), big);
    EXPECT_EQ(names_in(dir.path), Names{"a.txt"});
}

// A break while the new content is being written: the same; and the same
// for SIGTERM and SIGHUP, which then end the process by themselves.
TEST(FilesInPlace, BreakOrEndingSignalLeavesTheFileWhole) {
    struct Case {
        int sig;
        bool signaled;  // ended by the signal; else with the break code 42
    };
    for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, true}, Case{SIGHUP, true}}) {
        SCOPED_TRACE(c.sig);
        TempDir dir;
        std::string big;
        for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
        dir.write("a.txt", big);
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        pid_t pid = fork();
        if (pid == 0) {
            setsid();
            for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
            dup2(in[0], 0);
            close(in[0]);
            close(in[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            if (chdir(dir.path.c_str()) != 0) _exit(126);
            // a.txt, then standard input, which stays open and empty.
            execl(VOREL_BINARY, VOREL_BINARY, "-&0", "-&0", "-&0", "-&0", "-&42", "-fa.txt", "-f",
                  "-^a.txt", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        // Wait until a.txt's lines reached the new file, so the signal comes
        // with part of the output written.
        bool written = false;
        for (int i = 0; i < 500 && !written; ++i) {
            for (const std::string& n : names_in(dir.path))
                if (n != "a.txt" && fs::file_size(dir.file(n)) >= big.size()) written = true;
            if (!written) usleep(10000);
        }
        EXPECT_TRUE(written) << "no new file was being written";
        kill(pid, c.sig);
        int status = 0;
        const bool ended = wait_for_exit(pid, status);
        close(in[1]);
        ASSERT_TRUE(ended) << "the signal did not end the run";
        if (c.signaled) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), c.sig);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 42);
        }
        EXPECT_EQ(dir.read("a.txt"), big);
        EXPECT_EQ(names_in(dir.path), Names{"a.txt"});
    }
}

// A file the run appends its output to (-^ with -+1), named as an input or
// a side file, is read as it stood before the run: not with the lines the
// run wrote into it before its turn, nor, for a side file read over and
// over (-+3), with the output that reached it since.
TEST(FilesInPlace, AppendedFileNamedByTheRunIsReadAsItStood) {
    std::string many_a, many_out;
    for (int i = 0; i < 300000; ++i) {
        many_a += "a\n";
        many_out += "s1a\n";
    }
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string a, after;
    } cases[] = {
        {"input_after_another", {"-fa.txt", "-fs", "-^s", "-+1"}, "a1\n", "s1\na1\ns1\n"},
        {"side_file_read_over_and_over", {"-fa.txt", "-us", "-^s", "-+1", "-+3"}, many_a, "s1\n" + many_out},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("a.txt", c.a);
        dir.write("s", "s1\n");
        BoundedResult r = run_bounded_in(dir, c.args);
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_TRUE(dir.read("s") == c.after) << c.name << ": " << dir.read("s").substr(0, 200);
    }
}

// Standard input that is the file an output is appended to is read as it
// stood: by the shell's ">>" or by -^ with -+1. A command file whose runs
// append to it runs only the lines it had.
TEST(FilesInPlace, AppendedOutputIsNotReadBack) {
    // Longer than the reader's first read, so that the size the file was
    // opened with does not end it by chance.
    const std::string cmd = "-fcmd -^cmd -+1\n" + std::string(20000, '\n');
    struct Case {
        std::vector<std::string> args;
        const char* name;     // the file read and appended to
        bool stdin_is_file;   // read as standard input
        bool stdout_appends;  // standard output appended to it by the shell
        std::string before, after;
    } cases[] = {
        {{"-b>"}, "a", true, true, "x1\nx2\n", "x1\nx2\n>x1\n>x2\n"},
        {{"-^a", "-+1", "-b>"}, "a", true, false, "x1\nx2\n", "x1\nx2\n>x1\n>x2\n"},
        {{"-<cmd"}, "cmd", false, false, cmd, cmd + cmd},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file(c.name);
        dir.write(c.name, c.before);
        BoundedOptions o;
        o.cwd = dir.path;
        o.timeout_s = 10;
        o.file_size_limit_kb = 64 * 1024;  // a file that feeds itself stops there
        if (c.stdin_is_file) o.stdin_path = path;
        if (c.stdout_appends) o.stdout_fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        BoundedResult r = run_bounded(c.args, o);
        if (o.stdout_fd >= 0) close(o.stdout_fd);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_FALSE(r.timed_out) << shown;
        EXPECT_EQ(r.status, 0) << shown;
        // A file that fed itself is far too large to show.
        if (fs::file_size(path) != c.after.size()) {
            ADD_FAILURE() << shown << " grew to " << fs::file_size(path) << " bytes";
            continue;
        }
        EXPECT_EQ(dir.read(c.name), c.after) << shown;
    }
}

}  // namespace
