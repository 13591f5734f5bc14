// The POSIX side of platform/replace.h: the temporary file is new and
// private, takes the target's place whole on commit (a link to the target
// stays a link), and is gone after a discard.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/replace.h"
#include "support/run_vorel.h"

namespace {

// directory_iterator leaves out "." and "..", so the set can be compared with exactly the files a
// test expects to find.
std::set<std::string> folder_names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// A temporary file beside `target` with `content`, closed; its name.
std::string closed_temp_with(const std::string& folder, const std::string& content) {
    // replace_make_temp rewrites the trailing XXXXXX in the buffer it is given, so afterwards name
    // holds the real file's name.
    std::string name = folder + "/.t.vorel-XXXXXX";
    const int fd = replace_make_temp(name.data());
    // EXPECT rather than ASSERT: Google Test's ASSERT macros return from the function, and that
    // only works in a function returning void.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(file_write(fd, content.data(), content.size()).bytes, content.size());
    EXPECT_EQ(file_close(fd), 0);
    return name;
}

}  // namespace

TEST(PlatformReplace, TempFilesAreNewPrivateAndNamedApart) {
    TempDir dir;
    std::set<std::string> made;
    for (int k = 0; k < 5; ++k) {
        std::string name = dir.file(".a.vorel-XXXXXX");
        const int fd = replace_make_temp(name.data());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(name.find("XXXXXX"), std::string::npos);
        FileInfo info;
        ASSERT_EQ(file_info(fd, info), 0);
        EXPECT_EQ(info.kind, FileKind::Regular);
        EXPECT_EQ(info.size, 0);
        // A new temporary file is empty and can be read and written by its owner only.
        EXPECT_EQ(info.mode, 0600u);
        made.insert(name);
        file_close(fd);
    }
    EXPECT_EQ(made.size(), 5u);
    std::string nowhere = dir.file("missing/.a.vorel-XXXXXX");
    // When the folder part of the pattern does not exist, the failure comes back as a negative
    // error number in place of a descriptor.
    EXPECT_EQ(replace_make_temp(nowhere.data()), -ENOENT);
}

TEST(PlatformReplace, CommitPutsTheNewFileInPlaceAndALinkStaysALink) {
    TempDir dir;
    dir.write("target", "old\n");
    ASSERT_EQ(::symlink("target", dir.file("link").c_str()), 0);
    const std::string temp = closed_temp_with(dir.path, "new\n");
    FileInfo made;
    // The temporary file's identity is read before the commit, so that afterwards the target can
    // be told apart from a copy of it.
    ASSERT_EQ(path_info(temp.c_str(), made), 0);
    ASSERT_EQ(replace_commit(temp.c_str(), dir.file("target").c_str()), 0);
    EXPECT_EQ(dir.read("target"), "new\n");
    // The link was not touched; reading through it gives the new content because the name target
    // now leads to the committed file.
    EXPECT_EQ(dir.read("link"), "new\n");
    FileInfo now;
    ASSERT_EQ(path_info(dir.file("target").c_str(), now), 0);
    EXPECT_TRUE(now.id == made.id);  // the temporary file itself, not a copy
    // Only target and link remain: the temporary name left the folder with the commit.
    EXPECT_EQ(folder_names(dir.path), (std::set<std::string>{"target", "link"}));
}

TEST(PlatformReplace, DiscardLeavesTheTargetAsItWas) {
    TempDir dir;
    dir.write("target", "old\n");
    const std::string temp = closed_temp_with(dir.path, "new\n");
    replace_discard(temp.c_str());
    EXPECT_EQ(dir.read("target"), "old\n");
    EXPECT_EQ(folder_names(dir.path), std::set<std::string>{"target"});
    // A failed commit says why and changes nothing.
    EXPECT_EQ(replace_commit(temp.c_str(), dir.file("target").c_str()), ENOENT);
    EXPECT_EQ(dir.read("target"), "old\n");
}

TEST(PlatformReplace, TheNewFileTakesTheTargetsModeOwnerAndGroup) {
    TempDir dir;
    dir.write("target", "old\n");
    // All three modes differ from the 0600 a temporary file is made with, so each round shows that
    // the mode was copied.
    for (const uint32_t mode : {0640u, 0755u, 0604u}) {
        ASSERT_EQ(::chmod(dir.file("target").c_str(), mode), 0);
        FileInfo original;
        ASSERT_EQ(path_info(dir.file("target").c_str(), original), 0);
        std::string name = dir.file(".target.vorel-XXXXXX");
        const int fd = replace_make_temp(name.data());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(replace_copy_owner_and_mode(fd, original), 0);
        FileInfo info;
        ASSERT_EQ(file_info(fd, info), 0);
        EXPECT_EQ(info.mode, mode);
        EXPECT_EQ(info.owner, original.owner);
        EXPECT_EQ(info.group, original.group);
        file_close(fd);
        // Each round's temporary file is discarded before the next round makes its own.
        replace_discard(name.c_str());
    }
}

TEST(PlatformReplace, AFolderThatIsNotThereTakesNoReplacement) {
    TempDir dir;
    dir.write("target", "old\n");
    FileInfo original;
    ASSERT_EQ(path_info(dir.file("target").c_str(), original), 0);
    EXPECT_TRUE(replace_allowed(dir.file("target").c_str(), dir.path.c_str(), original));
    // The folder named here was never made, so replacement is refused even though original
    // describes a file that exists.
    EXPECT_FALSE(replace_allowed(dir.file("gone/target").c_str(), dir.file("gone").c_str(), original));
}

TEST(PlatformReplace, FallbackFolderIsTheUsersSettingElseTmp) {
    // TMPDIR is copied into keep at once, because setenv may overwrite the memory that getenv's
    // pointer refers to.
    const char* saved = std::getenv("TMPDIR");
    const std::string keep = saved ? saved : "";
    struct Case {
        const char* value;  // null: unset
        const char* folder;
    };
    // An empty TMPDIR is handled like an unset one: both give /tmp.
    for (const Case& c : {Case{"/var/tmp/x", "/var/tmp/x"}, Case{"", "/tmp"}, Case{nullptr, "/tmp"}}) {
        if (c.value) ::setenv("TMPDIR", c.value, 1);
        else ::unsetenv("TMPDIR");
        EXPECT_STREQ(replace_fallback_folder(), c.folder) << (c.value ? c.value : "unset");
    }
    // TMPDIR is put back as the run had it, set or unset, so later tests see the same environment.
    if (saved) ::setenv("TMPDIR", keep.c_str(), 1);
    else ::unsetenv("TMPDIR");
}
