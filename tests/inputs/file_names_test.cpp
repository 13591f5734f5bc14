// Names as users write them: case-insensitive opening and listing, and the
// shorthand form that names no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/run_filter.h"
#include "inputs/file_names.h"
#include "platform/folders_posix.h"
#include "support/run_vorel.h"

namespace {

std::string first_line(const std::string& name) {
    TextInput in;
    if (!open_read_file(in, name)) return "<none>";
    std::string_view line;
    std::string got = read_line(in, line) ? std::string(line) : "<empty>";
    close_text_input(in);
    return got;
}

class FileNames : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("Sub/Deep"));
        dir.write("lower.txt", "lower\n");
        dir.write("UPPER.TXT", "upper\n");
        dir.write("Sub/Deep/Mixed.Txt", "mixed\n");
        dir.write("Sub/x", "x\n");
    }
    TempDir dir;
};

TEST_F(FileNames, OpensWhateverTheCase) {
    struct { const char* name; const char* line; } cases[] = {
        {"lower.txt", "lower\n"},
        {"LOWER.TXT", "lower\n"},            // component match
        {"upper.txt", "upper\n"},            // the upper-cased spelling
        {"sub/deep/mixed.txt", "mixed\n"},   // every component matched
        {"SUB/DEEP/MIXED.TXT", "mixed\n"},
        {"Sub/x", "x\n"},
        {"sub/../lower.TXT", "lower\n"},
        {"Sub/Deep", "<none>"},              // a directory does not open
        {"nosuch.txt", "<none>"},
        {"sub/nosuch/x", "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(first_line(dir.file(c.name)), c.line) << c.name;
}

TEST_F(FileNames, ExactSpellingWins) {
    dir.write("Both", "mixed\n");
    dir.write("BOTH", "upper\n");
    dir.write("both", "lower\n");
    EXPECT_EQ(first_line(dir.file("Both")), "mixed\n");
    EXPECT_EQ(first_line(dir.file("bOTH")), "upper\n");  // upper-cased before components
    std::filesystem::remove(dir.file("BOTH"));
    EXPECT_EQ(first_line(dir.file("bOTH")), "mixed\n");  // first in byte order
}

TEST_F(FileNames, ShorthandFormNamesNoFile) {
    EXPECT_TRUE(names_no_file(""));
    EXPECT_TRUE(names_no_file("//2"));
    EXPECT_FALSE(names_no_file("/2"));
    EXPECT_FALSE(names_no_file("a//b"));
    TextInput in;
    EXPECT_FALSE(open_read_file(in, "//etc/hostname"));
    OutStream out;
    EXPECT_FALSE(open_write_file(out, "//tmp/x", false));
}

TEST_F(FileNames, ValuesReadBackslashesAndShorthands) {
    OptList shorthand = split_to_list("one.txt;c:\\two.txt", ';', 0);
    OptionLists lists =
        build_option_lists({"vorel", "-fa\\b", "-f\\\\1", "-f//2", "-f//3", "-f//0", "-gx\\y"});
    OptList values = file_name_values(lists, 'f', shorthand);
    std::vector<std::string> texts;
    for (const OptNode& n : values) texts.push_back(n.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a/b", "one.txt", "c:/two.txt", "//3", "//0"}));
}

TEST_F(FileNames, WritesIntoTheFileOfAnyCase) {
    OutStream out;
    ASSERT_TRUE(open_write_file(out, dir.file("LOWER.TXT"), true));
    out_write(out, "more\n");
    close_out_stream(out);
    EXPECT_EQ(dir.read("lower.txt"), "lower\nmore\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("LOWER.TXT")));

    ASSERT_TRUE(open_write_file(out, dir.file("SUB/DEEP/New.txt"), false));
    out_write(out, "new\n");
    close_out_stream(out);
    EXPECT_EQ(dir.read("Sub/Deep/New.txt"), "new\n");

    EXPECT_FALSE(open_write_file(out, dir.file("nosuch/x.txt"), false));
    EXPECT_FALSE(open_write_file(out, dir.file("Sub"), false));
}

TEST_F(FileNames, ListsSortedUpperCased) {
    dir.write(".hidden", "");
    dir.write("_u", "");
    dir.write("B", "");
    DirListing l;
    ASSERT_TRUE(list_directory(dir.path, l));
    // Upper-cased, "_" (95) sorts after every letter; "." and ".." are left out.
    EXPECT_EQ(l.entries, (std::vector<std::string>{".hidden", "B", "lower.txt", "Sub", "UPPER.TXT",
                                                   "_u"}));
    ASSERT_TRUE(list_directory(dir.file("SUB/"), l));
    EXPECT_EQ(l.path, dir.file("Sub/"));
    EXPECT_EQ(l.entries, (std::vector<std::string>{"Deep", "x"}));
    // The walk takes the listing's word for which entries are folders and
    // does not try them as files; a link is no folder by that word.
    EXPECT_EQ(l.folders, (std::vector<bool>{true, false}));
    ASSERT_EQ(::symlink(dir.file("Sub/Deep").c_str(), dir.file("Sub/link").c_str()), 0);
    ASSERT_TRUE(list_directory(dir.file("Sub/"), l));
    EXPECT_EQ(l.entries, (std::vector<std::string>{"Deep", "link", "x"}));
    EXPECT_EQ(l.folders, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(list_directory(dir.file("lower.txt/"), l));
    EXPECT_FALSE(list_directory(dir.file("nosuch"), l));
}

// The size a file had when it opened lets the reader skip the read that
// would only find its end; a file that has grown since is still read to
// its new end, and one that shrank to its shorter one.
TEST_F(FileNames, ReadsAFileAsItIsWhenRead) {
    const struct { const char* name; std::string at_open, at_read; } cases[] = {
        {"grown", "one\ntwo\n", "one\ntwo\nthree\n"},
        {"shrunk", "one\ntwo\nthree\n", "one\n"},
        {"same", "one\ntwo\n", "one\ntwo\n"},
        {"grown_large", std::string(20000, 'a') + "\n", std::string(20000, 'a') + "\n" + std::string(70000, 'b') + "\n"},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.at_open);
        TextInput in;
        ASSERT_TRUE(open_read_file(in, dir.file(c.name)));
        dir.write(c.name, c.at_read);  // the same file, rewritten in place
        std::string got;
        std::string_view line;
        while (read_line(in, line)) got += line;
        close_text_input(in);
        EXPECT_EQ(got, c.at_read) << c.name;
    }
}

}  // namespace

namespace {

// A listing whose read of the next entry fails (as a disk error would make
// readdir do) once a given number of entries came; the folder it reads is
// any folder, or only the one with inode `only_inode`, from its
// `from_listing`-th listing on.
struct FailingListing {
    static inline std::size_t entries_before = 0;
    static inline ino_t only_inode = 0;
    static inline int from_listing = 1;
    static inline int listings = 0;
    static inline std::size_t given = 0;
    static dirent* read(DIR* d) {
        struct stat st;
        const bool watched = only_inode == 0 || (::fstat(dirfd(d), &st) == 0 && st.st_ino == only_inode);
        if (watched && listings >= from_listing && given >= entries_before) {
            errno = EIO;
            return nullptr;
        }
        dirent* e = ::readdir(d);
        if (watched && e && std::string_view(e->d_name) == ".") {
            // Every listing gives "." once: a new listing of the folder.
            if (++listings >= from_listing) given = 0;
        } else if (watched && e && listings >= from_listing) {
            ++given;
        }
        return e;
    }
    FailingListing(std::size_t before, ino_t inode = 0, int from = 1) {
        entries_before = before;
        only_inode = inode;
        from_listing = from;
        listings = 0;
        given = 0;
        set_read_entry(read);
    }
    ~FailingListing() { set_read_entry(nullptr); }
};

// A listing that fails part way is a read error: "vorel: NAME: REASON" and
// status 1 at once, never a shorter list of names taken as the whole. So
// for a -F pattern, a walk, and the search for a name's spelling.
TEST_F(FileNames, ListingThatFailsPartWayEndsTheRun) {
    // The child forks from this test, in its folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int k = 0; k < 20; ++k) dir.write("f" + std::to_string(k), "");
    DirListing l;
    EXPECT_EXIT(
        {
            FailingListing failing(3);
            list_directory(dir.path, l);
        },
        ::testing::ExitedWithCode(1), "^vorel: " + dir.path + ": Input/output error\n$");
    EXPECT_EXIT(
        {
            FailingListing failing(3);
            TextInput in;
            open_read_file(in, dir.file("NOSUCH"));
        },
        ::testing::ExitedWithCode(1), "^vorel: /: Input/output error\n$");  // the search starts at the root
    // A listing that ends where it ends is no failure.
    ASSERT_TRUE(list_directory(dir.path, l));
    EXPECT_EQ(l.entries.size(), 23u);
}

// Under an in-place rewrite the file stays whole: the run ends before its
// output is put in place, and no temporary file is left.
TEST_F(FileNames, ListingThatFailsPartWayLeavesAnInPlaceFileWhole) {
    // The child forks from this test: it works in this folder, which the
    // checks after it look at.
    GTEST_FLAG_SET(death_test_style, "fast");
    dir.write("Sub/y", "y\n");
    struct stat sub;
    ASSERT_EQ(::stat(dir.file("Sub").c_str(), &sub), 0);
    const std::string a = dir.file("lower.txt");
    EXPECT_EXIT(
        {
            // The walk's listing of Sub, made after the output was opened.
            FailingListing failing(1, sub.st_ino);
            run_filter(ArgList{"vorel", "-f" + a, "-f" + dir.file("Sub"), "-+0",
                                "-^" + a, "-t1"},
                       OptList{});
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^vorel: " + dir.file("Sub/") + ": Input/output error\n$");
    EXPECT_EQ(first_line(a), "lower\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Sub", "UPPER.TXT", "lower.txt"}));
}

}  // namespace
