// Where a folded line is cut, piece by piece.
#include "output/fold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A piece starting at start with the given width, and the expected end and whether the piece is
// the last of the line.
struct FoldEndCase {
    const char* name;
    std::string line;
    std::size_t start, width;
    bool protect_words;
    std::size_t end;
    bool final_piece;
};

// end is the index of a piece's last character, or of the line end for a final piece. In 'ab cd ef
// gh' from index 3 at width 4, the blank at 5 is the last one within reach, so end is 5. A tab
// past the width counts as content and makes another piece, where spaces do not.
const FoldEndCase fold_end_cases[] = {
    {"rest_fits", "abc def\n", 0, 10, false, 7, true},
    {"only_spaces_after_width", "abcd   \n", 0, 4, false, 7, true},
    {"tab_after_width_is_content", "abcd\t\n", 0, 4, false, 3, false},
    {"blank_just_after_width", "abcd efg\n", 0, 4, false, 3, false},
    {"last_blank_within_width", "ab cdefg\n", 0, 4, false, 2, false},
    {"long_word_cut_at_width", "abcdefgh ij\n", 0, 4, false, 3, false},
    {"long_word_kept_whole", "abcdefgh ij\n", 0, 4, true, 7, false},
    {"protected_word_ends_line", "abcdefgh\n", 0, 4, true, 8, true},
    {"from_a_later_start", "ab cd ef gh\n", 3, 4, false, 5, false},
    {"width_one", "ab\n", 0, 1, false, 0, false},
};

class FoldEndCases : public ::testing::TestWithParam<FoldEndCase> {};

TEST_P(FoldEndCases, PieceEnd) {
    const FoldEndCase& c = GetParam();
    const FoldEnd got = fold_end(c.line, c.start, c.width, c.protect_words);
    EXPECT_EQ(got.end, c.end);
    EXPECT_EQ(got.final_piece, c.final_piece);
}

// Each case is named by its name field in the test output.
INSTANTIATE_TEST_SUITE_P(Fold, FoldEndCases, ::testing::ValuesIn(fold_end_cases),
                         [](const ::testing::TestParamInfo<FoldEndCase>& i) { return std::string(i.param.name); });

}  // namespace
