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

// Each byte that text mode acts on, at every place around the widths of
// the vector search for them, alone and after another one.
TEST(LineReader, TextModeBytesAtEveryPlace) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t at = 0; at < 200; ++at) {
        std::string text;
        while (text.size() < 300) text += letters;
        text[299] = '\n';
        std::string plain = text;
        for (std::size_t i = 0; i < plain.size(); ++i)
            if (i % 37 == 36 && i != 299) plain[i] = '\n';
        const std::string cr = plain.substr(0, at) + "\r" + plain.substr(at);
        EXPECT_EQ(read_all(cr), read_all(plain)) << "CR at " << at;

        std::string nul = plain, blank = plain;
        nul[at] = '\0';
        blank[at] = ' ';
        EXPECT_EQ(read_all(nul), read_all(blank)) << "NUL at " << at;

        const std::string ctrl_z = plain.substr(0, at) + "\x1a" + plain.substr(at);
        EXPECT_EQ(read_all(ctrl_z), read_all(plain.substr(0, at))) << "Ctrl-Z at " << at;

        std::string both = plain;
        both[at / 2] = '\0';
        const std::string both_cr = both.substr(0, at) + "\r" + both.substr(at);
        std::string both_blank = plain;
        both_blank[at / 2] = ' ';
        EXPECT_EQ(read_all(both_cr), read_all(both_blank)) << "NUL at " << at / 2 << ", CR at " << at;
    }
}

// Every byte value but the three text mode acts on passes unchanged, at
// every place of the vector search (bytes from 128 on, and those that share
// a half with CR, NUL or Ctrl-Z, such as 0x10, 0x1d, 0x8d and 0x9a,
// included).
TEST(LineReader, EveryOtherByteValuePassesUnchanged) {
    std::string values;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != 26 && c != '\n') values.push_back(static_cast<char>(c));
    for (std::size_t shift = 0; shift < 130; ++shift) {
        std::string text(shift, 'x');
        for (int round = 0; round < 3; ++round) text += values;
        text += '\n';
        std::string joined;
        for (const std::string& line : read_all(text)) joined += line;
        EXPECT_TRUE(joined == text) << "shifted by " << shift;
    }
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

// The widest width there is: a partial line just short of it is kept
// whole from one read to the next.
TEST(LineReader, LinesJustShortOfTheWidestWidthCrossReads) {
    const int16_t widest = 32767;
    std::string content;
    Lines expected;
    for (int i = 0; i < 12; ++i) {
        const std::size_t len = static_cast<std::size_t>(widest) - 1 - static_cast<std::size_t>(i % 3);
        expected.push_back(std::string(len - 1, static_cast<char>('a' + i)) + "\n");
        content += expected.back();
    }
    EXPECT_EQ(read_all(content, widest), expected);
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
