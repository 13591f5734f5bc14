/*
 * Cuts a line to the text between a -d and a -D delimiter, trying the pairs in order, or drops the
 * line when none finds anything. find_occurrence places one delimiter, locate_between places the
 * left one and then searches for the right only from where the left ended, and locate_pairs takes
 * the first pair that gives a result.
 */
#include "stages/delimiters.h"
#include "stages/no_case.h"

#include <algorithm>

#include "text/compare.h"

namespace {

struct Occurrence {
    std::size_t start, end;
};

// The first occurrence of pattern at or behind `from`, or with find_last the
// last of the successive non-overlapping occurrences.
std::optional<Occurrence> find_occurrence(std::string_view line, std::size_t from,
                                          std::string_view pattern, const DelimiterSearch& how) {
    std::size_t at = find_text_from(line, from, pattern, how.ignore_case);
    if (at == text_not_found) return std::nullopt;
    Occurrence o{at, at + pattern.size()};
    // Each further search starts at the previous end, so occurrences never overlap: "aaa" with
    // pattern "aa" yields only the one at 0.
    if (how.find_last) {
        while ((at = find_text_from(line, o.end, pattern, how.ignore_case)) != text_not_found)
            o = {at, at + pattern.size()};
    }
    return o;
}

}  // namespace

DelimitersSettings read_delimiters_settings(const OptionLists& lists) {
    DelimitersSettings s;
    s.lefts = texts_of(lists.strings, 'd');
    s.rights = texts_of(lists.strings, 'D');
    s.active = !s.lefts.empty() || !s.rights.empty();
    s.search.ignore_case = read_no_case(lists).delimiters;
    s.search.find_last = has_letter_number(lists.numbers, 'n', 0);
    s.search.with_delimiters = has_letter_number(lists.numbers, 'n', 1);
    return s;
}

std::optional<TextSpan> locate_between(std::string_view line, std::string_view left,
                                       std::string_view right, const DelimiterSearch& how) {
    std::size_t first = 0, start = 0;  // first: where the result begins
    if (!left.empty()) {
        std::optional<Occurrence> o = find_occurrence(line, 0, left, how);
        if (!o) return std::nullopt;
        // The right delimiter is searched only after the left one ends; -n1 makes the result begin
        // at the left delimiter instead. Line "x[ab]y" with "[" and "]" gives span {2, 2}, or {1,
        // 4} with -n1.
        first = how.with_delimiters ? o->start : o->end;
        start = o->end;
    }
    std::size_t last = line.size();  // where the result ends
    if (!right.empty()) {
        std::optional<Occurrence> o = find_occurrence(line, start, right, how);
        if (!o) return std::nullopt;
        last = how.with_delimiters ? o->end : o->start;
    }
    return TextSpan{first, last - first};
}

std::optional<TextSpan> locate_pairs(std::string_view line, const std::vector<std::string>& lefts,
                                     const std::vector<std::string>& rights,
                                     const DelimiterSearch& how) {
    const std::size_t n = std::max(lefts.size(), rights.size());
    for (std::size_t k = 0; k < n; ++k) {
        std::string_view left = k < lefts.size() ? std::string_view(lefts[k]) : std::string_view();
        std::string_view right = k < rights.size() ? std::string_view(rights[k]) : std::string_view();
        // A position with both delimiters empty stops the search here with the whole line; later
        // pairs are not tried.
        if (left.empty() && right.empty()) return TextSpan{0, line.size()};
        if (std::optional<TextSpan> r = locate_between(line, left, right, how)) return r;
    }
    return std::nullopt;
}

Pass delimiters_stage(const DelimitersSettings& s, DelimitersState& st, Line& line, Events& ev) {
    (void)st;
    if (!s.active) return Pass::Keep;
    std::optional<TextSpan> r = locate_pairs(line.text(), s.lefts, s.rights, s.search);
    if (!r) return Pass::Drop;
    ev.raise(EventDelimiters);
    if (r->length == line.size()) return Pass::Keep;
    // The result is a stretch of the line: narrow the view, or cut the copy.
    if (line.owned) {
        // The tail is erased first so that r->start still indexes the same bytes when the head is
        // erased.
        line.own.erase(r->start + r->length);
        line.own.erase(0, r->start);
    } else {
        // A line that is not owned gets the stretch of its source as its new text, without a copy.
        line.reset(line.src.substr(r->start, r->length));
    }
    return Pass::Keep;
}
