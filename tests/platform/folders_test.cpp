// The POSIX side of platform/folders.h: a listing gives every entry once,
// with what the listing itself says of it, and a listing that fails part
// way says so instead of passing for a shorter one.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/folders_posix.h"
#include "support/run_vorel.h"

namespace {

struct Seen {
    bool folder, regular;
    uint64_t index;
    int times = 0;
};

std::map<std::string, Seen> list(const std::string& path, FolderListResult& r, FileInfo* folder = nullptr) {
    std::map<std::string, Seen> seen;
    r = list_folder(path.c_str(), folder,
                    [](void* context, const FolderEntry& e) {
                        auto& s = *static_cast<std::map<std::string, Seen>*>(context);
                        Seen& one = s[std::string(e.name)];
                        one.folder = e.is_folder;
                        one.regular = e.is_regular;
                        one.index = e.index;
                        ++one.times;
                    },
                    &seen);
    return seen;
}

}  // namespace

TEST(PlatformFolders, ListingGivesEveryEntryOnceWithWhatItIs) {
    TempDir dir;
    dir.write("plain.txt", "x");
    dir.write(".hidden", "x");
    std::filesystem::create_directory(dir.file("Sub"));
    ASSERT_EQ(::symlink("Sub", dir.file("to_sub").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (int k = 0; k < 300; ++k) dir.write("many" + std::to_string(k), "");
    FolderListResult r;
    FileInfo folder;
    const std::map<std::string, Seen> seen = list(dir.path, r, &folder);
    EXPECT_EQ(r.open_error, 0);
    EXPECT_EQ(r.read_error, 0);
    EXPECT_EQ(seen.size(), 305u);  // "." and ".." are left out
    struct Case {
        const char* name;
        bool folder, regular;
    };
    // A link is neither, whatever it points to: only a look at it tells.
    const Case cases[] = {{"plain.txt", false, true}, {".hidden", false, true}, {"Sub", true, false},
                          {"to_sub", false, false},   {"fifo", false, false}};
    for (const Case& c : cases) {
        const auto it = seen.find(c.name);
        ASSERT_NE(it, seen.end()) << c.name;
        EXPECT_EQ(it->second.folder, c.folder) << c.name;
        EXPECT_EQ(it->second.regular, c.regular) << c.name;
        FileInfo entry;
        ASSERT_EQ(path_info(dir.file(c.name).c_str(), entry, false), 0);
        EXPECT_EQ(it->second.index, entry.id.ino) << c.name;
    }
    for (const auto& [name, s] : seen) EXPECT_EQ(s.times, 1) << name;
    FileInfo looked;
    ASSERT_EQ(path_info(dir.path.c_str(), looked), 0);
    EXPECT_EQ(folder.kind, FileKind::Folder);
    EXPECT_TRUE(folder.id == looked.id);
}

TEST(PlatformFolders, WhatCannotBeListedSaysWhy) {
    TempDir dir;
    dir.write("file", "");
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{dir.file("file"), ENOTDIR}, Case{dir.file("missing"), ENOENT}}) {
        FolderListResult r;
        EXPECT_TRUE(list(c.path, r).empty());
        EXPECT_EQ(r.open_error, c.error) << c.path;
        EXPECT_EQ(r.read_error, 0);
    }
}

TEST(PlatformFolders, ListingThatFailsPartWaySaysSoAfterWhatCame) {
    TempDir dir;
    for (int k = 0; k < 10; ++k) dir.write("f" + std::to_string(k), "");
    static int left;
    left = 5;  // "." and ".." among them
    set_read_entry([](DIR* d) -> dirent* {
        if (left-- > 0) return ::readdir(d);
        errno = EIO;
        return nullptr;
    });
    FolderListResult r;
    const auto seen = list(dir.path, r);
    set_read_entry(nullptr);
    EXPECT_EQ(r.open_error, 0);
    EXPECT_EQ(r.read_error, EIO);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_LE(seen.size(), 5u);
    // The hook is gone: the whole listing again.
    EXPECT_EQ(list(dir.path, r).size(), 10u);
    EXPECT_EQ(r.read_error, 0);
}
