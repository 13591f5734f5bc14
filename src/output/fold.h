// Where a folded line is cut: the end of each piece of at most the width.
#pragma once
#include <cstddef>
#include <string_view>

#include "text/blanks.h"

struct FoldEnd {
    std::size_t end = 0;       // index of the piece's last byte
    bool final_piece = false;  // the piece takes the rest of the line
};

namespace fold_detail {
// Usually answered by the first byte looked at.
inline bool only_spaces_and_newlines(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\n') return false;
    return true;
}
}  // namespace fold_detail

// The piece of `line` that starts at `start`. When only spaces and newlines
// follow the first `width` bytes, it is the rest of the line, the final
// piece. Otherwise it ends just before a blank that follows the width,
// else at the last blank within the width, else at the width's edge (a word
// longer than the width is cut), or with `protect_words` at the end of that
// word (the final piece when the word ends the line).
inline FoldEnd fold_end(std::string_view line, std::size_t start, std::size_t width, bool protect_words) {
    const std::size_t len = line.size();
    const std::size_t last = start + width - 1;
    if (last + 1 >= len || fold_detail::only_spaces_and_newlines(line.substr(last + 1))) return {len - 1, true};
    if (is_blank(line[last + 1])) return {last, false};
    for (std::size_t p = last + 1; p > start;) {
        --p;
        if (is_blank(line[p])) return {p, false};
    }
    if (!protect_words) return {last, false};
    std::size_t q = last + 1;
    while (q < len && !is_blank(line[q])) ++q;
    if (q < len) return {q - 1, false};
    return {len - 1, true};
}
