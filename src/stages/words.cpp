/*
 * Cuts chosen word ranges out of a line. read_words_settings builds the off ranges from -s and -S,
 * word_cut_spans turns them into character spans over the line's words, and remove_spans closes
 * those gaps in place. The spans vector lives in the run's state, so it is reused from line to
 * line.
 */
#include "stages/words.h"

#include "text/blanks.h"

#include <cstring>

namespace {

// The character spans that the off ranges cut, ascending and disjoint.
void word_cut_spans(std::string_view line, const RangeList& off, std::vector<WordSpan>& spans) {
    spans.clear();
    // Words are only looked for in the first c characters, so what lies beyond (the final
    // newlines) never falls inside a cut.
    const std::size_t c = body_length(line);
    long index = -1;                // number of the current word
    std::size_t start = 0, end = 0; // the current word [start, end)
    // Steps from the end of the current word to the next one and counts it in index; false when no
    // word is left.
    auto next_word = [&]() {
        std::size_t i = end;
        while (i < c && is_blank(line[i])) ++i;
        if (i >= c) return false;
        start = i;
        while (i < c && !is_blank(line[i])) ++i;
        end = i;
        ++index;
        return true;
    };
    for (const Range& r : off) {
        const long first = r.first, last = r.last;  // last < 0: open
        if (last >= 0 && last < first) continue;    // covers nothing
        // Words are only scanned forward; running out before a range's first word ends all cutting
        // for this line.
        while (index < first)
            if (!next_word()) return;
        const std::size_t from = start;
        std::size_t to = c;
        if (last >= 0) {
            bool whole = true;
            while (index < last)
                if (!next_word()) {
                    whole = false;
                    break;
                }
            // With too few words, the cut runs to c instead: for "a b c" and words 1 to 5, from is
            // 2, the scan stops at word 2 and the cut is [2, 5), i.e. "b c".
            if (whole) to = end;
        }
        spans.push_back({from, to});
        // A cut that reaches c leaves nothing for later ranges.
        if (to == c) return;
    }
}

// Removes the spans (ascending, disjoint) from the line; returns the count.
std::size_t remove_spans(std::string& line, const std::vector<WordSpan>& spans) {
    char* s = line.data();
    std::size_t w = 0, r = 0;
    for (const WordSpan& sp : spans) {
        // w is where kept text is written and r where reading resumes; each kept stretch before a
        // span moves down to w.
        if (w != r) std::memmove(s + w, s + r, sp.from - r);
        w += sp.from - r;
        r = sp.to;
    }
    // Only empty spans: nothing moved, the line stays as it was.
    if (r == w) return 0;
    // The tail after the last span moves down too, e.g. "a b c" with span [2, 5) leaves "a ".
    std::memmove(s + w, s + r, line.size() - r);
    const std::size_t removed = r - w;
    line.resize(line.size() - removed);
    return removed;
}

}  // namespace

WordsSettings read_words_settings(const OptionLists& lists) {
    WordsSettings s;
    s.off = build_ranges(lists.numbers, 's', 'S', true);
    s.active = !s.off.empty();
    return s;
}

Pass words_stage(const WordsSettings& s, WordsState& st, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    word_cut_spans(line.text(), s.off, st.spans);
    if (st.spans.empty()) return Pass::Keep;
    if (remove_spans(line.edit(), st.spans) > 0) ev.raise(EventWords);
    return Pass::Keep;
}
