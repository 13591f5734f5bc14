// The POSIX side of platform/files.h: what a file is and which one it is,
// and how a read or write comes back (ok, end, interrupted, must wait,
// failed), as io/ tells them apart.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/files.h"
#include "support/run_vorel.h"

namespace {

FileInfo platform_info_of(const std::string& path, bool follow = true) {
    FileInfo info;
    // The test fails here unless path_info returns 0. follow chooses whether a symbolic link is
    // followed or described itself.
    EXPECT_EQ(path_info(path.c_str(), info, follow), 0) << path;
    return info;
}

// A pipe whose ends close with the object.
struct PlatformPipe {
    // -1 marks an end never opened or already closed by hand, so the destructor skips it.
    int read_end = -1, write_end = -1;
    PlatformPipe() {
        int fds[2];
        // If pipe fails, both ends stay -1; every test checks read_end before using the pipe.
        if (::pipe(fds) == 0) read_end = fds[0], write_end = fds[1];
    }
    ~PlatformPipe() {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
    }
};

}  // namespace

// The identity decides which inputs are the run's own output: two names of
// one file (a hard link) must give one identity, a copy another, and the
// open file the same as its name.
TEST(PlatformFiles, IdentityFollowsTheFileNotTheName) {
    TempDir dir;
    dir.write("a", "same bytes\n");
    dir.write("copy", "same bytes\n");
    ASSERT_EQ(::link(dir.file("a").c_str(), dir.file("hard").c_str()), 0);
    // The link target is relative, so it resolves to 'a' in the same folder.
    ASSERT_EQ(::symlink("a", dir.file("soft").c_str()), 0);
    const FileId a = platform_info_of(dir.file("a")).id;
    struct Case {
        const char* name;
        bool same;
    };
    // The symbolic link gives the same identity only because path_info follows links by default.
    for (const Case& c : {Case{"hard", true}, Case{"soft", true}, Case{"copy", false}})
        EXPECT_EQ(platform_info_of(dir.file(c.name)).id == a, c.same) << c.name;
    // The identity from an open descriptor must match the one from the name.
    const int fd = file_open_read(dir.file("hard").c_str(), ReadOpen::Input);
    ASSERT_GE(fd, 0);
    FileInfo opened;
    ASSERT_EQ(file_info(fd, opened), 0);
    EXPECT_TRUE(opened.id == a);
    EXPECT_EQ(file_close(fd), 0);
}

TEST(PlatformFiles, InfoTellsKindSizeAndTheNullDevice) {
    TempDir dir;
    dir.write("ten", "0123456789");
    std::filesystem::create_directory(dir.file("sub"));
    ASSERT_EQ(::symlink("ten", dir.file("link").c_str()), 0);
    // chmod is not masked by the umask, so the mode checked below is exactly 0640.
    ASSERT_EQ(::chmod(dir.file("ten").c_str(), 0640), 0);
    struct Case {
        std::string path;
        bool follow;
        FileKind kind;
        bool null_device;
    };
    const Case cases[] = {
        {dir.file("ten"), true, FileKind::Regular, false},
        {dir.file("sub"), true, FileKind::Folder, false},
        {dir.file("link"), true, FileKind::Regular, false},
        {dir.file("link"), false, FileKind::Other, false},  // the link itself
        {"/dev/null", true, FileKind::CharDevice, true},
        {"/dev/zero", true, FileKind::CharDevice, false},
    };
    for (const Case& c : cases) {
        const FileInfo info = platform_info_of(c.path, c.follow);
        EXPECT_EQ(info.kind, c.kind) << c.path << " follow " << c.follow;
        EXPECT_EQ(info.null_device, c.null_device) << c.path;
    }
    const FileInfo ten = platform_info_of(dir.file("ten"));
    EXPECT_EQ(ten.size, 10);
    EXPECT_EQ(ten.mode, 0640u);
    EXPECT_EQ(ten.owner, ::getuid());
    FileInfo none;
    // path_info returns the errno value itself, positive, unlike the opens below, which return it
    // negated.
    EXPECT_EQ(path_info(dir.file("missing").c_str(), none), ENOENT);
}

TEST(PlatformFiles, OpensSayWhyNot) {
    TempDir dir;
    dir.write("f", "x");
    EXPECT_EQ(file_open_read(dir.file("missing").c_str(), ReadOpen::Plain), -ENOENT);
    EXPECT_EQ(file_open_write(dir.file("missing").c_str(), WriteOpen::Existing), -ENOENT);
    // A name under a regular file fails with ENOTDIR, not ENOENT.
    EXPECT_EQ(file_open_write(dir.file("f/under").c_str(), WriteOpen::Truncate), -ENOTDIR);
    EXPECT_EQ(file_open_folder(dir.file("f").c_str()), -ENOTDIR);
    // A FIFO without a writer: an input that must not wait opens at once.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // Without a writer, a plain blocking open of a FIFO would wait; InputNoWait returns a
    // descriptor at once.
    const int fd = file_open_read(dir.file("fifo").c_str(), ReadOpen::InputNoWait);
    ASSERT_GE(fd, 0);
    FileInfo info;
    ASSERT_EQ(file_info(fd, info), 0);
    EXPECT_EQ(info.kind, FileKind::Other);
    file_close(fd);
}

// Truncate empties and keeps the file (its identity), Append writes at
// the end wherever the position is, Existing neither creates nor empties.
TEST(PlatformFiles, WriteOpensEmptyAppendOrWriteInPlace) {
    TempDir dir;
    struct Case {
        WriteOpen how;
        const char* before;
        const char* after;
        bool appends;
    };
    const Case cases[] = {
        {WriteOpen::Truncate, "old content\n", "new", false},
        {WriteOpen::Append, "old content\n", "old content\nnew", true},
        {WriteOpen::Existing, "old content\n", "new content\n", false},
    };
    for (const Case& c : cases) {
        dir.write("f", c.before);
        const FileId before = platform_info_of(dir.file("f")).id;
        const int fd = file_open_write(dir.file("f").c_str(), c.how);
        ASSERT_GE(fd, 0);
        // Only an Append open reports that it appends.
        EXPECT_EQ(file_appends(fd), c.appends);
        const IoResult w = file_write(fd, "new", 3);
        EXPECT_EQ(w.status, IoStatus::Ok);
        EXPECT_EQ(w.bytes, 3u);
        EXPECT_EQ(file_close(fd), 0);
        // Truncate leaves just 'new', while Existing writes over the first three bytes and keeps
        // the rest.
        EXPECT_EQ(dir.read("f"), c.after);
        // No case replaces the file: its identity is the same after the write.
        EXPECT_TRUE(platform_info_of(dir.file("f")).id == before);
    }
    // Append creates a missing file.
    const int made = file_open_write(dir.file("new").c_str(), WriteOpen::Append);
    ASSERT_GE(made, 0);
    file_close(made);
    EXPECT_EQ(platform_info_of(dir.file("new")).kind, FileKind::Regular);
}

TEST(PlatformFiles, ReadsComeBackOkThenEnd) {
    TempDir dir;
    dir.write("f", "abcdef");
    const int fd = file_open_read(dir.file("f").c_str(), ReadOpen::Plain);
    ASSERT_GE(fd, 0);
    char buf[4];
    // A read is Ok with as many bytes as the buffer holds; End comes only when none remain.
    IoResult r = file_read(fd, buf, sizeof buf);
    EXPECT_EQ(r.status, IoStatus::Ok);
    EXPECT_EQ(std::string(buf, r.bytes), "abcd");
    EXPECT_EQ(file_position(fd), 4);
    r = file_read(fd, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, r.bytes), "ef");
    EXPECT_EQ(file_read(fd, buf, sizeof buf).status, IoStatus::End);
    // At an offset, the position stays.
    r = file_read_at(fd, buf, 3, 1);
    EXPECT_EQ(std::string(buf, r.bytes), "bcd");
    EXPECT_EQ(file_position(fd), 6);
    // An offset at the file's size is End, not an error.
    EXPECT_EQ(file_read_at(fd, buf, 3, 6).status, IoStatus::End);
    file_close(fd);
    // A folder opens (the caller learns what it is) but does not read.
    const int folder = file_open_read(dir.path.c_str(), ReadOpen::Input);
    ASSERT_GE(folder, 0);
    r = file_read(folder, buf, sizeof buf);
    EXPECT_EQ(r.status, IoStatus::Error);
    EXPECT_EQ(r.error, EISDIR);
    file_close(folder);
}

// A signal that comes while a read waits is an interruption, not an end:
// the line reader looks for a break and reads again.
TEST(PlatformFiles, ReadInterruptedBySignalSaysSo) {
    PlatformPipe p;
    ASSERT_GE(p.read_end, 0);
    struct sigaction act {}, old {};
    act.sa_handler = [](int) {};
    act.sa_flags = 0;  // no restart: the read must come back
    ASSERT_EQ(::sigaction(SIGALRM, &act, &old), 0);
    itimerval t{};
    // The interval stays zero, so the timer fires once, 50 ms on, and then stops.
    t.it_value.tv_usec = 50000;
    ::setitimer(ITIMER_REAL, &t, nullptr);
    char buf[8];
    // The pipe is empty and its writer open, so the read waits until the signal ends it.
    const IoResult r = file_read(p.read_end, buf, sizeof buf);
    ::sigaction(SIGALRM, &old, nullptr);
    EXPECT_EQ(r.status, IoStatus::Interrupted);
    EXPECT_EQ(r.error, EINTR);
}

TEST(PlatformFiles, PipeThatMayNotWaitSaysAgainUntilBytesCome) {
    PlatformPipe p;
    ASSERT_GE(p.read_end, 0);
    // The read end is made non-blocking here, not by the platform code.
    ASSERT_EQ(::fcntl(p.read_end, F_SETFL, O_NONBLOCK), 0);
    char buf[8];
    EXPECT_EQ(file_read(p.read_end, buf, sizeof buf).status, IoStatus::Again);
    EXPECT_EQ(file_write(p.write_end, "hi", 2).bytes, 2u);
    // file_wait_readable returns 0 once bytes are there to read.
    EXPECT_EQ(file_wait_readable(p.read_end), 0);
    const IoResult r = file_read(p.read_end, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, r.bytes), "hi");
    ::close(p.write_end);
    // The destructor must not close the write end a second time.
    p.write_end = -1;
    EXPECT_EQ(file_read(p.read_end, buf, sizeof buf).status, IoStatus::End);
}

TEST(PlatformFiles, WriteToAPipeWithoutReaderFails) {
    PlatformPipe p;
    ASSERT_GE(p.read_end, 0);
    ::close(p.read_end);
    p.read_end = -1;
    // With SIGPIPE ignored, the write fails with EPIPE instead of ending the process; the old
    // action comes back after both writes.
    const auto old = std::signal(SIGPIPE, SIG_IGN);
    const IoResult w = file_write(p.write_end, "x", 1);
    const IoResult two = file_write_two(p.write_end, "a", 1, "b", 1);
    std::signal(SIGPIPE, old);
    EXPECT_EQ(w.status, IoStatus::Error);
    EXPECT_EQ(w.error, EPIPE);
    EXPECT_EQ(two.status, IoStatus::Error);
    EXPECT_EQ(two.error, EPIPE);
}

TEST(PlatformFiles, WriteTwoPutsBothPartsInOrder) {
    TempDir dir;
    struct Case {
        std::string first, second;
    };
    // Either part may be empty, and the bytes reported are always the sum of both.
    for (const Case& c : {Case{"head ", "tail"}, Case{"", "only the second"}, Case{"only the first", ""}}) {
        const int fd = file_open_write(dir.file("f").c_str(), WriteOpen::Truncate);
        ASSERT_GE(fd, 0);
        const IoResult w = file_write_two(fd, c.first.data(), c.first.size(), c.second.data(), c.second.size());
        EXPECT_EQ(w.status, IoStatus::Ok);
        EXPECT_EQ(w.bytes, c.first.size() + c.second.size());
        file_close(fd);
        EXPECT_EQ(dir.read("f"), c.first + c.second);
    }
}

TEST(PlatformFiles, WriteAtTruncateAndSyncKeepThePosition) {
    TempDir dir;
    dir.write("f", "0123456789");
    const int fd = file_open_write(dir.file("f").c_str(), WriteOpen::Existing);
    ASSERT_GE(fd, 0);
    // The write at offset 4 leaves the position at 0, and Existing did not empty the file first.
    EXPECT_EQ(file_write_at(fd, "ab", 2, 4).bytes, 2u);
    EXPECT_EQ(file_position(fd), 0);
    // Cutting to 7 drops '789', so '0123ab6' remains.
    EXPECT_EQ(file_truncate(fd, 7), 0);
    EXPECT_EQ(file_sync(fd), 0);
    file_close(fd);
    EXPECT_EQ(dir.read("f"), "0123ab6");
}

// A pipe says it is one; bytes of a file move into it from an offset
// without moving the file's position, the end of the file says End, a pipe
// as the source is refused, and the pipe can be made to hold more.
TEST(PlatformFiles, FileBytesMoveIntoAPipeFromAnOffset) {
    TempDir dir;
    dir.write("f", "0123456789");
    PlatformPipe p;
    FileInfo info;
    ASSERT_EQ(file_info(p.write_end, info), 0);
    EXPECT_TRUE(info.pipe);
    ASSERT_EQ(path_info(dir.file("f").c_str(), info), 0);
    EXPECT_FALSE(info.pipe);
    const int fd = file_open_read(dir.file("f").c_str(), ReadOpen::Plain);
    ASSERT_GE(fd, 0);
    // Four bytes from offset 3, '3456', go into the pipe while the file's own position stays at 0.
    const IoResult moved = file_splice_to_pipe(fd, 3, p.write_end, 4);
    EXPECT_EQ(moved.status, IoStatus::Ok);
    EXPECT_EQ(moved.bytes, 4u);
    EXPECT_EQ(file_position(fd), 0);
    // Offset 10 is the file's size, so nothing is left to move.
    EXPECT_EQ(file_splice_to_pipe(fd, 10, p.write_end, 4).status, IoStatus::End);
    // got starts zeroed, so the string built from it stops after the four bytes read.
    char got[8] = {};
    EXPECT_EQ(::read(p.read_end, got, sizeof got), 4);
    EXPECT_EQ(std::string(got), "3456");
    PlatformPipe source;
    // A pipe cannot be read at an offset, so as a source it fails with ESPIPE.
    const IoResult refused = file_splice_to_pipe(source.read_end, 0, p.write_end, 4);
    EXPECT_EQ(refused.status, IoStatus::Error);
    EXPECT_EQ(refused.error, ESPIPE);
    EXPECT_EQ(set_pipe_capacity(p.write_end, 256 * 1024), 0);
    // The capacity may come back larger than asked, never smaller.
    EXPECT_GE(pipe_capacity(p.write_end), 256 * 1024);
    file_close(fd);
}

TEST(PlatformFiles, OnlyATerminalIsOne) {
    TempDir dir;
    dir.write("f", "");
    const int file = file_open_read(dir.file("f").c_str(), ReadOpen::Plain);
    const int null = file_open_read("/dev/null", ReadOpen::Plain);
    PlatformPipe p;
    // The master side of a new pseudo-terminal; grantpt and unlockpt must succeed before its
    // slave, named by ptsname, can be opened.
    const int pty = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(pty, 0);
    ASSERT_EQ(::grantpt(pty), 0);
    ASSERT_EQ(::unlockpt(pty), 0);
    const int terminal = file_open_read(::ptsname(pty), ReadOpen::Input);
    ASSERT_GE(terminal, 0);
    EXPECT_FALSE(file_is_terminal(file));
    // /dev/null is a character device, yet not a terminal.
    EXPECT_FALSE(file_is_terminal(null));
    EXPECT_FALSE(file_is_terminal(p.read_end));
    EXPECT_TRUE(file_is_terminal(terminal));
    // The pipe ends are left to PlatformPipe to close.
    for (int fd : {file, null, terminal, pty}) ::close(fd);
}

TEST(PlatformFiles, RealPathResolvesEveryLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    dir.write("real/f", "");
    ASSERT_EQ(::symlink("real", dir.file("via").c_str()), 0);
    // The link leads through a second link: link to via/f, and via to real.
    ASSERT_EQ(::symlink("via/f", dir.file("link").c_str()), 0);
    std::string out;
    ASSERT_EQ(real_path(dir.file("link").c_str(), out), 0);
    // The expected path starts from the canonical form of the temporary folder, since that
    // folder's own path may hold links.
    EXPECT_EQ(out, std::filesystem::canonical(dir.path).string() + "/real/f");
    // A missing name gives ENOENT as a positive value, like path_info.
    EXPECT_EQ(real_path(dir.file("nothing").c_str(), out), ENOENT);
}
