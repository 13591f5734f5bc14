/*
 * Picks the last byte of one folded piece, by the rules given with fold_end in fold.h, and says
 * whether it ends the line.
 */
#include "output/fold.h"

#include "text/blanks.h"

namespace {
bool only_spaces_and_newlines(std::string_view s) { return s.find_first_not_of(" \n") == std::string_view::npos; }
}  // namespace

FoldEnd fold_end(std::string_view line, std::size_t start, std::size_t width, bool protect_words) {
    const std::size_t len = line.size();
    // Width must be at least 1; start 0 and width 4 put last at index 3.
    const std::size_t last = start + width - 1;
    if (last + 1 >= len || only_spaces_and_newlines(line.substr(last + 1))) return {len - 1, true};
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
