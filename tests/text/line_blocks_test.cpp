// The buffer scans of the fast paths against the line-by-line answers:
// lines as read_line cuts them, find_text and the case change of one byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/block_search.h"
#include "text/case_block.h"
#include "text/line_count.h"
#include "text/compare.h"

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

TEST(FindInBlock, Table) {
    const std::string long_text = std::string(40, 'a') + "NEEDLE" + std::string(40, 'b');
    const struct {
        std::string text, pattern;
        bool fold;
        std::size_t at;
    } cases[] = {
        {long_text, "NEEDLE", false, 40},
        {long_text, "needle", false, text_not_found},
        {long_text, "needle", true, 40},
        {long_text, "aN", false, 39},
        {long_text, "b", false, 46},
        {long_text, std::string(40, 'b'), false, 46},
        {long_text, "", false, text_not_found},
        {std::string(33, 'x') + "y", "xy", false, 32},
        {"`X@X and more text to fill sixteen", "@x", true, 2},    // '@' and '`' are no letters
        {"[a{A and more text to fill sixteen", "{a", true, 2},
        {"\xe9t\xc9T and more text to fill sixteen", "\xc9t", true, 2},  // only a-z fold
        {"aaab and more text to fill sixteen", "aab", false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_in_block(c.text, c.pattern, c.fold), c.at) << c.text << " / " << c.pattern;
}

TEST(FindInBlock, AsFindTextOnRandomTexts) {
    std::mt19937 rng(11);
    const std::string alphabet = "aAbB@`\n[{";
    auto random_text = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(alphabet[rng() % alphabet.size()]);
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string text = random_text(rng() % 200);
        const std::string pattern = random_text(1 + rng() % 5);
        for (bool fold : {false, true})
            EXPECT_EQ(find_in_block(text, pattern, fold), find_text(text, pattern, fold))
                << text << " / " << pattern << " fold " << fold;
    }
}

// The search keeps what it worked out of a pattern from call to call and,
// over the first stretches of text, tries another pair of tested bytes and
// keeps the better one: from hit to hit over long texts with the same
// pattern, through both trials and after them, every answer is find_text's.
// The patterns are tested whole by one vector (up to 16 bytes) or not, and
// the texts are made of their own bytes, so false candidates abound.
TEST(FindInBlock, FromHitToHitWithOnePattern) {
    std::mt19937 rng(5);
    for (const std::string& pattern :
         {std::string("NEEDLE"), std::string("dLe"), std::string("handlerNEEDLEab"),
          std::string("handlerNEEDLEabc"), std::string("handlerNEEDLEabcd"), std::string(40, 'n') + "dl"}) {
        std::string alphabet = pattern + "dlDL \n";
        for (const bool fold : {false, true}) {
            std::string text;
            while (text.size() < 400000) {
                if (rng() % 50 == 0) text += pattern;
                else text.push_back(alphabet[rng() % alphabet.size()]);
            }
            std::size_t at = 0, hits = 0;
            for (;;) {
                const std::string_view rest = std::string_view(text).substr(at);
                const std::size_t got = find_in_block(rest, pattern, fold);
                ASSERT_EQ(got, find_text(rest, pattern, fold))
                    << pattern << " fold " << fold << " from " << at;
                if (got == text_not_found) break;
                ++hits;
                at += got + 1 + rng() % 3;
            }
            EXPECT_GT(hits, 1000u) << pattern;
        }
    }
}

TEST(ConvertCaseBlock, EveryByteAsTheCaseStage) {
    std::string all;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    for (bool upper : {true, false}) {
        for (std::size_t n : {std::size_t{0}, std::size_t{15}, std::size_t{17}, all.size()}) {
            std::string got = all.substr(0, n);
            convert_case_block(got.data(), got.size(), upper);
            for (std::size_t i = 0; i < n; ++i) {
                const char c = all[i];
                const char from = upper ? 'a' : 'A';
                const char want = (c >= from && c <= from + 25) ? static_cast<char>(c ^ 0x20) : c;
                ASSERT_EQ(got[i], want) << "byte " << i << " upper " << upper;
            }
        }
    }
}

}  // namespace
