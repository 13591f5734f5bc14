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

struct ListedEntry {
    bool folder = false, regular = false;
    uint64_t index = 0;
    int times = 0;
};

struct FolderListing {
    int open_error = 0;
    int end = 0;  // what the last folder_next gave: 0, or minus an error number
    std::map<std::string, ListedEntry> seen;
};

FolderListing list_entries_of(const std::string& path, FileInfo* folder = nullptr) {
    FolderListing l;
    FolderReader reader;
    l.open_error = folder_open(reader, path.c_str(), folder);
    if (l.open_error != 0) return l;
    FolderEntry e;
    while ((l.end = folder_next(reader, e)) > 0) {
        ListedEntry& one = l.seen[std::string(e.name)];
        one.folder = e.is_folder;
        one.regular = e.is_regular;
        one.index = e.index;
        ++one.times;
    }
    folder_close(reader);
    return l;
}

}  // namespace

TEST(PlatformFolders, ListingGivesEveryEntryOnceWithWhatItIs) {
    TempDir dir;
    dir.write("plain.txt", "x");
    dir.write(".hidden", "x");
    dir.write("..twice", "x");
    std::filesystem::create_directory(dir.file("Sub"));
    ASSERT_EQ(::symlink("Sub", dir.file("to_sub").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (int k = 0; k < 300; ++k) dir.write("many" + std::to_string(k), "");
    FileInfo folder;
    const FolderListing l = list_entries_of(dir.path, &folder);
    EXPECT_EQ(l.open_error, 0);
    EXPECT_EQ(l.end, 0);
    EXPECT_EQ(l.seen.size(), 306u);  // "." and ".." are left out
    struct Case {
        const char* name;
        bool folder, regular;
    };
    // A link is neither, whatever it points to: only a look at it tells.
    const Case cases[] = {{"plain.txt", false, true}, {".hidden", false, true}, {"..twice", false, true},
                          {"Sub", true, false},       {"to_sub", false, false}, {"fifo", false, false}};
    for (const Case& c : cases) {
        const auto it = l.seen.find(c.name);
        ASSERT_NE(it, l.seen.end()) << c.name;
        EXPECT_EQ(it->second.folder, c.folder) << c.name;
        EXPECT_EQ(it->second.regular, c.regular) << c.name;
        FileInfo entry;
        ASSERT_EQ(path_info(dir.file(c.name).c_str(), entry, false), 0);
        EXPECT_EQ(it->second.index, entry.id.ino) << c.name;
    }
    for (const auto& [name, s] : l.seen) EXPECT_EQ(s.times, 1) << name;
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
        const FolderListing l = list_entries_of(c.path);
        EXPECT_TRUE(l.seen.empty());
        EXPECT_EQ(l.open_error, c.error) << c.path;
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
    const FolderListing failed = list_entries_of(dir.path);
    set_read_entry(nullptr);
    EXPECT_EQ(failed.open_error, 0);
    EXPECT_EQ(failed.end, -EIO);
    EXPECT_GE(failed.seen.size(), 3u);
    EXPECT_LE(failed.seen.size(), 5u);
    // The hook is gone: the whole listing again.
    const FolderListing whole = list_entries_of(dir.path);
    EXPECT_EQ(whole.seen.size(), 10u);
    EXPECT_EQ(whole.end, 0);
}
