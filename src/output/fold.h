// Where a folded line is cut: the end of each piece of at most the width.
#pragma once
#include <cstddef>
#include <string_view>

struct FoldEnd {
    std::size_t end = 0;       // index of the piece's last byte
    bool final_piece = false;  // the piece takes the rest of the line
};

// The piece of `line` that starts at `start`. When only spaces and newlines
// follow the first `width` bytes, it is the rest of the line, the final
// piece. Otherwise it ends just before a blank that follows the width,
// else at the last blank within the width, else at the width's edge (a word
// longer than the width is cut), or with `protect_words` at the end of that
// word (the final piece when the word ends the line).
FoldEnd fold_end(std::string_view line, std::size_t start, std::size_t width, bool protect_words);
