// A replacement reaches the disk before it takes the file's place: the new
// file is synced before the rename, its folder after it, and a sync that
// fails is a failed write. A file written back keeps its copy until it was
// written, cut to length and synced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "io/replace_file.h"
#include "platform/files.h"
#include "support/run_vorel.h"

namespace {

std::string content(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Each sync, as seen at the time: what it syncs and what the target holds.
struct SeenSync {
    bool folder;
    std::string target_then;
};
std::vector<SeenSync> seen;
std::string watched_target;

int watching_sync(int fd) {
    struct stat st;
    ::fstat(fd, &st);
    seen.push_back({S_ISDIR(st.st_mode), content(watched_target)});
    return ::fsync(fd);
}

int failing_sync(int) {
    errno = EIO;
    return -1;
}

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The child forks from the test: it works in this folder, which
        // the checks after it look at.
        GTEST_FLAG_SET(death_test_style, "fast");
        dir.write("a.txt", "old\n");
        target = dir.file("a.txt");
        ASSERT_EQ(path_info(target.c_str(), original), 0);
    }
    void TearDown() override { set_sync_call(nullptr); }
    TempDir dir;
    std::string target;
    FileInfo original;
};

TEST_F(ReplaceFile, SyncsTheNewFileBeforeTheRenameAndTheFolderAfter) {
    seen.clear();
    watched_target = target;
    set_sync_call(watching_sync);
    OutStream out;
    ASSERT_EQ(open_replacement(out, target, original, target), 0);
    out_write(out, "new\n");
    commit_replacement(out);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].folder);
    EXPECT_EQ(seen[0].target_then, "old\n");
    EXPECT_TRUE(seen[1].folder);
    EXPECT_EQ(seen[1].target_then, "new\n");
    EXPECT_EQ(content(target), "new\n");
}

TEST_F(ReplaceFile, FailedSyncIsAFailedWriteAndTheFileStays) {
    EXPECT_EXIT(
        {
            set_sync_call(failing_sync);
            OutStream out;
            if (open_replacement(out, target, original, target) != 0) std::_Exit(3);
            out_write(out, "new\n");
            commit_replacement(out);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^vorel: " + target + ": Input/output error\n$");
    EXPECT_EQ(content(target), "old\n");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"a.txt"});
}

// Written back: the file keeps its identity; when the sync of the written
// file fails, the copy with the run's output stays and is named.
TEST_F(ReplaceFile, WriteBackKeepsTheCopyUntilTheFileIsSynced) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    OutStream out;
    std::string where;
    ASSERT_EQ(open_write_back(out, fd, target, target, where), 0);
    out_write(out, "n\n");
    commit_replacement(out);
    EXPECT_EQ(content(target), "n\n");  // cut to the new length
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, original.id.ino);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"a.txt"});

    EXPECT_EXIT(
        {
            // The copy's own sync passes; the written file's fails.
            static int calls = 0;
            set_sync_call([](int fd) {
                if (++calls == 2) {
                    errno = EIO;
                    return -1;
                }
                return ::fsync(fd);
            });
            const int file = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
            OutStream o;
            std::string w;
            if (open_write_back(o, file, target, target, w) != 0) std::_Exit(3);
            out_write(o, "kept\n");
            commit_replacement(o);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^vorel: " + target + ": Input/output error\nvorel: the output is kept in " + dir.path +
            "/.a.txt.vorel-[A-Za-z0-9]*\n$");
    // The copy is there, whole, beside the file.
    const std::vector<std::string> names = names_in(dir.path);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind(".a.txt.vorel-", 0), 0u);
    EXPECT_EQ(content(dir.file(names[0])), "kept\n");
}

}  // namespace
