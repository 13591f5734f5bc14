// Case conversion of a run of bytes, byte by byte as the case stage does it.
#include "text/case_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConvertCaseBlock, EveryByteAsTheCaseStage) {
    std::string all;
    // Three copies of all 256 values. Lengths 15 and 17 sit either side of 16, and the full 768
    // bytes give a long run with a tail.
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    for (bool upper : {true, false}) {
        for (std::size_t n : {std::size_t{0}, std::size_t{15}, std::size_t{17}, all.size()}) {
            std::string got = all.substr(0, n);
            convert_case_block(got.data(), got.size(), upper);
            for (std::size_t i = 0; i < n; ++i) {
                const char c = all[i];
                const char from = upper ? 'a' : 'A';
                // Only the 26 letters of the source case flip bit 0x20: 'a' becomes 'A' when
                // upper, and 'A' becomes 'a' otherwise. Bytes above 127 are negative as char, fall
                // below from, and stay unchanged.
                const char want = (c >= from && c <= from + 25) ? static_cast<char>(c ^ 0x20) : c;
                ASSERT_EQ(got[i], want) << "byte " << i << " upper " << upper;
            }
        }
    }
}

}  // namespace
