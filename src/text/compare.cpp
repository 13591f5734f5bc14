#include "text/compare.h"

#include <cstring>
#include <string>

#include "text/block_scan.h"
#include "text/byte_rarity.h"
#include "text/blanks.h"

namespace {

inline const char* find_byte(const char* p, const char* end, char c) {
    return static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
}

// Case-ignoring search: candidates are the places where the pattern's
// rarest byte lies, found with memchr (in either case for a letter); each is
// checked in full. Candidates come in order, so the first that holds is the
// leftmost occurrence.
std::size_t find_folded(std::string_view text, std::string_view pattern) {
    const char* base = text.data();
    const std::size_t m = pattern.size();
    const std::size_t k = rarest_position(pattern, true);
    const char* last = base + (text.size() - m) + 1 + k;  // the key byte lies before this
    const char key = pattern[k];
    if (!is_ascii_letter(key)) {
        for (const char* p = base + k; p < last; ++p) {
            p = find_byte(p, last, key);
            if (!p) break;
            if (equal_folded(p - k, pattern.data(), m)) return static_cast<std::size_t>(p - k - base);
        }
        return text_not_found;
    }
    const char upper = fold_char(key);
    const char lower = static_cast<char>(upper + 32);
    const char* next_upper = find_byte(base + k, last, upper);
    const char* next_lower = find_byte(base + k, last, lower);
    while (next_upper || next_lower) {
        const bool take_upper = next_upper && (!next_lower || next_upper < next_lower);
        const char* p = take_upper ? next_upper : next_lower;
        if (equal_folded(p - k, pattern.data(), m)) return static_cast<std::size_t>(p - k - base);
        if (take_upper) next_upper = find_byte(p + 1, last, upper);
        else next_lower = find_byte(p + 1, last, lower);
    }
    return text_not_found;
}

// Case-sensitive search. Lines are mostly short, where memchr on the
// pattern's rarest byte and a compare beat memmem's per-call set-up; after
// many false candidates the rest goes to memmem, which stays linear on any
// input.
std::size_t find_exact(std::string_view text, std::string_view pattern) {
    const char* base = text.data();
    const char* end = base + text.size();
    const std::size_t m = pattern.size();
    const std::size_t k = m == 1 ? 0 : rarest_position(pattern, false);
    const char* last = end - m + 1 + k;  // the key byte lies before this
    const char key = pattern[k];
    int misses = 0;
    for (const char* p = base + k; p < last; ++p) {
        if (misses == 16) {
            const char* from = p - k;
            const void* hit = memmem(from, static_cast<std::size_t>(end - from), pattern.data(), m);
            return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : text_not_found;
        }
        p = find_byte(p, last, key);
        if (!p) break;
        if (std::memcmp(p - k, pattern.data(), m) == 0) return static_cast<std::size_t>(p - k - base);
        ++misses;
    }
    return text_not_found;
}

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

std::size_t find_text(std::string_view text, std::string_view pattern, bool ignore_case) {
    if (text.empty() || pattern.empty() || pattern.size() > text.size()) return text_not_found;
    if (ignore_case && has_ascii_letter(pattern)) return find_folded(text, pattern);
    return find_exact(text, pattern);
}

std::size_t find_end(std::string_view text, std::string_view pattern, bool ignore_case) {
    std::size_t at = find_text(text, pattern, ignore_case);
    return at == text_not_found ? 0 : at + pattern.size();
}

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
