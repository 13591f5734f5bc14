/*
 * Deletes the characters at the off positions from the first body_length characters of a line, so
 * the line's final newlines stay. count_letters_cut sums the clipped ranges without touching the
 * line. letters_stage uses that count to copy the line and raise the event only when something
 * goes. cut_letters then compacts the kept characters in place with memmove.
 */
#include "stages/letters.h"

#include "text/blanks.h"

#include <algorithm>
#include <cstring>

namespace {

// The part [from, to) of off range r that lies inside the first c
// characters; empty when from >= to.
void clip(const Range& r, std::size_t c, std::size_t& from, std::size_t& to) {
    // A negative first means position 0 and a negative last means the end of the body; e.g. last 4
    // with c 10 gives to 5, and last 12 gives to 10.
    from = r.first > 0 ? static_cast<std::size_t>(r.first) : 0;
    to = r.last < 0 ? c : std::min<std::size_t>(static_cast<std::size_t>(r.last) + 1, c);
}

}  // namespace

LettersSettings read_letters_settings(const OptionLists& lists) {
    LettersSettings s;
    s.off = build_ranges(lists.numbers, 'l', 'L', true);
    s.active = !s.off.empty();
    return s;
}

std::size_t count_letters_cut(std::string_view line, const RangeList& off) {
    const std::size_t c = body_length(line);
    std::size_t removed = 0, from, to;
    for (const Range& r : off) {
        clip(r, c, from, to);
        if (from < to) removed += to - from;
    }
    return removed;
}

std::size_t cut_letters(std::string& line, const RangeList& off) {
    const std::size_t c = body_length(line);
    char* s = line.data();
    std::size_t w = 0, r = 0, from, to;  // write and read positions
    for (const Range& range : off) {     // ascending and disjoint
        clip(range, c, from, to);
        // Skips a range that clips to nothing or lies wholly behind r; a range overlapping what
        // was already cut starts at r.
        if (from >= to || to <= r) continue;
        if (from < r) from = r;
        // Moves the kept run [r, from) down to w; until the first cut w equals r and no move is
        // needed.
        if (w != r) std::memmove(s + w, s + r, from - r);
        w += from - r;
        r = to;
    }
    if (r == w) return 0;
    // The tail after the last cut, trailing newlines included, moves down as one block.
    std::memmove(s + w, s + r, line.size() - r);
    const std::size_t removed = r - w;
    line.resize(line.size() - removed);
    return removed;
}

Pass letters_stage(const LettersSettings& s, LettersState& st, Line& line, Events& ev) {
    (void)st;
    if (!s.active) return Pass::Keep;
    if (count_letters_cut(line.text(), s.off) == 0) return Pass::Keep;
    cut_letters(line.edit(), s.off);
    ev.raise(EventLetters);
    return Pass::Keep;
}
