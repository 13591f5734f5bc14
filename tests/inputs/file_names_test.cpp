// Names as users write them: case-insensitive opening and listing, and the
// shorthand form that names no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "inputs/file_names.h"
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
