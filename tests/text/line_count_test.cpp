// Line counting over a buffer, against the lines as read_line cuts them.
#include "text/line_count.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Lines as the reader delivers them from `text`, up to the first one of
// `limit` characters or more.
LineCount reader_lines(const std::string& text, std::size_t limit) {
    LineCount c;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        if (i + 1 - start >= limit) break;
        ++c.lines;
        start = i + 1;
        c.bytes = start;
    }
    return c;
}

TEST(CountShortLines, Table) {
    const struct {
        std::string text;
        std::size_t limit, lines, bytes;
    } cases[] = {
        {"", 10, 0, 0},
        {"a\n", 10, 1, 2},
        {"abc\n", 4, 0, 0},  // as wide as the width, newline included
        {"abc\n", 5, 1, 4},
        {"a\nbbbb\nc\n", 4, 1, 2},
        {"a\nb", 10, 1, 2},  // a final piece without newline is not a line here
        {"\n\n\n", 2, 3, 3},
        {"\n", 1, 0, 0},
    };
    for (const auto& c : cases) {
        const LineCount got = count_short_lines(c.text, c.limit);
        EXPECT_EQ(got.lines, c.lines) << c.text;
        EXPECT_EQ(got.bytes, c.bytes) << c.text;
    }
}

TEST(CountShortLines, AsTheReaderOnLongTexts) {
    std::mt19937 rng(7);
    for (std::size_t limit : {3u, 64u, 65u, 150u, 2978u}) {
        for (int round = 0; round < 20; ++round) {
            std::string text;
            const std::size_t longest = round % 2 ? limit + 10 : limit - 1;
            while (text.size() < 20000) {
                text.append(rng() % longest, 'x');
                text.push_back('\n');
            }
            const LineCount want = reader_lines(text, limit);
            const LineCount got = count_short_lines(text, limit);
            EXPECT_EQ(got.lines, want.lines) << "limit " << limit << " round " << round;
            EXPECT_EQ(got.bytes, want.bytes) << "limit " << limit << " round " << round;
        }
    }
}

}  // namespace
