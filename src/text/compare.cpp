#include "text/compare.h"

#include <string>

#include "text/blanks.h"
#include "text/case_block.h"

namespace {

// The pattern of the wildcard matcher, optionally wrapped in '*' on both
// sides ("matches somewhere") and optionally compared without case, so that
// compare_by_mode needs no copies for those modes.
struct WildPattern {
    std::string_view p;
    bool wrapped;
    std::size_t size() const { return wrapped ? p.size() + 2 : p.size(); }
    char at(std::size_t i) const {
        if (!wrapped) return p[i];
        return (i == 0 || i == p.size() + 1) ? '*' : p[i - 1];
    }
};

template <bool Fold>
bool wild_impl(std::string_view t, const WildPattern& pat) {
    const std::size_t n = t.size(), m = pat.size();
    std::size_t ti = 0, pi = 0;
    std::size_t star = text_not_found, mark = 0;
    while (ti < n) {
        if (pi < m) {
            const char pc = pat.at(pi);
            if (pc == '*') {
                // Later stars supersede earlier ones: what the earlier star
                // would have to absorb the later one can absorb too.
                star = pi++;
                mark = ti;
                continue;
            }
            const char tc = t[ti];
            if (pc == '?' || pc == tc || (Fold && fold_char(pc) == fold_char(tc))) {
                ++ti;
                ++pi;
                continue;
            }
        }
        if (star == text_not_found) return false;
        pi = star + 1;
        ti = ++mark;
    }
    while (pi < m && pat.at(pi) == '*') ++pi;
    return pi == m;
}

bool wild(std::string_view t, std::string_view p, bool wrapped, bool fold) {
    WildPattern pat{p, wrapped};
    return fold ? wild_impl<true>(t, pat) : wild_impl<false>(t, pat);
}

bool equal_views(std::string_view a, std::string_view b, bool fold) {
    if (a.size() != b.size()) return false;
    return fold ? equal_folded(a.data(), b.data(), a.size()) : a == b;
}

// Upper-cased, every run of blanks (tabs too) one space, leading and
// trailing blanks gone (final newlines kept).
void normalise_for_compare(std::string& s) {
    convert_case_block(s.data(), s.size(), true);
    absorb_blanks(s);
    trim_blanks(s, TrimMode::Both);
}

}  // namespace

bool wild_match(std::string_view text, std::string_view pattern) {
    return wild(text, pattern, false, false);
}

// Modes:
//   0  case significant, blanks as they are, the line equals the string
//   1  case significant, blanks as they are, the string occurs in the line
//   2, 3   as 0, 1 with case ignored
//   4, 5   as 2, 3 with blanks normalised (tabs to spaces, runs to one space,
//          leading and trailing blanks removed, final newlines kept); 6-9 as 5
//   10 the whole line matches the wildcard pattern, 11 it matches somewhere
//   12, 13 as 10, 11 with case ignored; 14, 15 normalised too; 16+ as 15
//   negative modes as 10
bool compare_by_mode(std::string_view pattern, std::string_view line, CompareMode mode) {
    const bool fold = ignores_case(mode);
    const bool normalise = normalises_blanks(mode);
    const bool wildcards = uses_wildcards(mode);
    const bool inside = searches_inside(mode);

    // Normalisation changes lengths, so it works on private copies; folding
    // and the inside wildcards are done on the fly.
    std::string pattern_copy, line_copy;
    if (normalise) {
        pattern_copy.assign(pattern);
        line_copy.assign(line);
        normalise_for_compare(pattern_copy);
        normalise_for_compare(line_copy);
        pattern = pattern_copy;
        line = line_copy;
    }
    const bool fold_now = fold && !normalise;

    if (pattern.empty() && line.empty()) return true;
    if (line.empty()) return false;
    if (pattern.empty()) return wildcards || inside;

    if (!wildcards) {
        if (!inside) return equal_views(pattern, line, fold_now);
        return find_text(line, pattern, fold_now) != text_not_found;
    }
    return wild(line, pattern, inside, fold_now);
}
