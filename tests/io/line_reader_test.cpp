// Text-mode line reading: line ends, CR, NUL, Ctrl-Z, the width limit and
// lines that cross the stream buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/line_reader.h"
#include "support/run_vorel.h"

namespace {
std::vector<std::string> read_all(const std::string& content, int16_t width = 21844) {
    TempDir dir;
    dir.write("in", content);
    int16_t saved = max_line_width();
    set_max_line_width(width);
    TextInput in;
    std::vector<std::string> lines;
    if (open_text_file(in, dir.file("in").c_str())) {
        std::string_view v;
        while (read_line(in, v)) lines.emplace_back(v);
        close_text_input(in);
    }
    set_max_line_width(saved);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, TextModeLines) {
    EXPECT_EQ(read_all(""), Lines{});
    EXPECT_EQ(read_all("abc"), Lines{"abc"});
    EXPECT_EQ(read_all("a\n\nb\n"), (Lines{"a\n", "\n", "b\n"}));
    EXPECT_EQ(read_all(std::string("a\0b\n", 4)), Lines{"a b\n"});
    EXPECT_EQ(read_all("a\r\nb\r\n\r"), (Lines{"a\n", "b\n"}));
    EXPECT_EQ(read_all("a\nb\x1a" "c\nd\n"), (Lines{"a\n", "b"}));
    EXPECT_EQ(read_all("\x1a" "abc\n"), Lines{});
}

TEST(LineReader, WidthCutsLongLinesIntoPieces) {
    std::string physical(5000, 'x');
    Lines got = read_all(physical + "\n", 2978);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string(2978, 'x'));
    EXPECT_EQ(got[1], std::string(5000 - 2978, 'x') + "\n");
    EXPECT_TRUE(over_capacity());
}

TEST(LineReader, LongLinesBelowTheWidthCrossBufferBoundariesWhole) {
    // Many lines of 20000 characters cross the stream buffer's end somewhere.
    std::string content;
    for (int i = 0; i < 20; ++i) content += std::string(20000, static_cast<char>('a' + i)) + "\n";
    Lines got = read_all(content);
    ASSERT_EQ(got.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)],
                  std::string(20000, static_cast<char>('a' + i)) + "\n");
}

TEST(LineReader, CarriageReturnsAcrossManyBuffers) {
    std::string content;
    Lines expected;
    for (int i = 0; i < 50000; ++i) {
        content += "line " + std::to_string(i) + "\r\n";
        expected.push_back("line " + std::to_string(i) + "\n");
    }
    EXPECT_EQ(read_all(content), expected);
}

TEST(BlankLine, OnlySpacesTabsAndNewlines) {
    EXPECT_TRUE(is_blank_line(""));
    EXPECT_TRUE(is_blank_line(" \t\n\n"));
    EXPECT_FALSE(is_blank_line(" x\n"));
}
}  // namespace
