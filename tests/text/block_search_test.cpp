// The block search against find_text, the search of a line.
#include "text/block_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/find_text.h"

namespace {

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

}  // namespace
