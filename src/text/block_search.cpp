#include "text/block_search.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "io/cpu_features.h"
#include "text/ascii_case.h"
#include "text/byte_rarity.h"
#include "text/find_text.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline bool equal_at(const char* a, const char* b, std::size_t n, bool fold) {
    return fold ? equal_folded(a, b, n) : std::memcmp(a, b, n) == 0;
}

// What the vector scans need to know of a pattern: two of its bytes, the
// rarest ones, are tested at every place of a vector at once, and only the
// places where both match are compared in full. A letter under case folding
// is tested with bit 0x20 set on both sides, which joins exactly its cases.
// The fast paths search from hit to hit with one pattern, often finding the
// next hit a line or two further on, so all of this is worked out once per
// pattern and kept for the next call.
struct Plan {
    static constexpr std::size_t most_kept = 64;  // longer patterns are planned on every call
    char key[most_kept];
    std::size_t key_len = 0;
    bool fold = false;
    bool ready = false;
    std::size_t off1 = 0, off2 = 0;  // where the two tested bytes lie in the pattern
    char want1 = 0, want2 = 0;       // their values, bit 0x20 set for a folded letter
    char or1 = 0, or2 = 0;           // 0x20 for a folded letter, else 0
    // A pattern of at most 16 bytes is compared in full by one vector test:
    // the text's 16 bytes at the place, letters of the pattern with 0x20 set
    // on both sides under folding, against the pattern; `whole_mask` has a
    // bit for each byte of the pattern.
    bool whole = false;
    unsigned whole_mask = 0;
    alignas(16) char whole_want[16];
    alignas(16) char whole_or[16];
    // The byte table knows bytes, not the text: two bytes rare each on
    // their own may stand side by side in a common word ("dl" of "handler"
    // for NEEDLE with case ignored), and every false candidate costs a
    // branch the processor cannot foresee. So the rare pair is tried on a
    // stretch of text, then the pattern's first and last bytes (which seldom
    // agree by chance at that distance) on another, and the pair with fewer
    // false candidates per byte is kept.
    std::size_t scanned = 0, false_hits = 0;
    int trial = 0;                   // 0: rare pair on trial, 1: first and last, 2: judged
    std::size_t rare_rate = 0;       // the rare pair's false candidates per 2^16 bytes
    std::size_t rare1 = 0, rare2 = 0;
};

void set_pair(Plan& p, std::string_view pattern, std::size_t first, std::size_t second) {
    p.off1 = first;
    p.off2 = second;
    p.or1 = p.fold && is_ascii_letter(pattern[first]) ? 0x20 : 0;
    p.or2 = p.fold && is_ascii_letter(pattern[second]) ? 0x20 : 0;
    p.want1 = static_cast<char>(pattern[first] | p.or1);
    p.want2 = static_cast<char>(pattern[second] | p.or2);
}

void make_plan(Plan& p, std::string_view pattern, bool fold) {
    const RarePair rp = rarest_pair(pattern, fold);
    p.fold = fold;
    set_pair(p, pattern, rp.first, rp.second);
    p.scanned = p.false_hits = 0;
    p.rare1 = rp.first;
    p.rare2 = rp.second;
    // Two bytes have no other pair; a pair already first and last neither.
    p.trial = (pattern.size() <= 2 || (rp.first == 0 && rp.second == pattern.size() - 1)) ? 2 : 0;
    p.whole = pattern.size() <= 16;
    p.whole_mask = 0;
    for (std::size_t j = 0; j < 16; ++j) {
        const bool in = j < pattern.size();
        const char c = in ? pattern[j] : 0;
        p.whole_or[j] = in && fold && is_ascii_letter(c) ? 0x20 : 0;
        p.whole_want[j] = static_cast<char>(c | p.whole_or[j]);
        if (in) p.whole_mask |= 1u << j;
    }
}

Plan& plan_for(std::string_view pattern, bool fold) {
    thread_local Plan kept;
    if (kept.ready && kept.fold == fold && kept.key_len == pattern.size() &&
        std::memcmp(kept.key, pattern.data(), pattern.size()) == 0)
        return kept;
    if (pattern.size() > Plan::most_kept) {
        thread_local Plan once;
        make_plan(once, pattern, fold);
        return once;
    }
    make_plan(kept, pattern, fold);
    std::memcpy(kept.key, pattern.data(), pattern.size());
    kept.key_len = pattern.size();
    kept.ready = true;
    return kept;
}

// Counts a scan's bytes and false candidates towards the pair on trial.
void judge_pair(Plan& p, std::string_view pattern, std::size_t scanned, std::size_t false_hits) {
    constexpr std::size_t stretch = std::size_t{1} << 16;
    p.scanned += scanned;
    p.false_hits += false_hits;
    if (p.scanned < stretch) return;
    const std::size_t rate = p.false_hits * stretch / p.scanned;
    p.scanned = p.false_hits = 0;
    if (p.trial == 0) {
        p.rare_rate = rate;
        set_pair(p, pattern, 0, pattern.size() - 1);
        p.trial = 1;
        return;
    }
    if (rate >= p.rare_rate) set_pair(p, pattern, p.rare1, p.rare2);
    p.trial = 2;
}

struct Probe {
    const char* text;
    std::size_t n;
    std::string_view pattern;
    const Plan& plan;
    std::size_t misses = 0;  // places compared in full in vain
};

// True when the pattern lies at `at` (a place from which it fits).
inline bool holds_at(const Probe& pr, std::size_t at) {
#if defined(__SSE2__)
    if (pr.plan.whole && at + 16 <= pr.n) {
        const __m128i t = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pr.text + at)),
                                       _mm_load_si128(reinterpret_cast<const __m128i*>(pr.plan.whole_or)));
        const unsigned eq = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(t, _mm_load_si128(reinterpret_cast<const __m128i*>(pr.plan.whole_want)))));
        return (eq & pr.plan.whole_mask) == pr.plan.whole_mask;
    }
#endif
    return equal_at(pr.text + at, pr.pattern.data(), pr.pattern.size(), pr.plan.fold);
}

// A scan whose candidates mostly fail (a text made of the pattern's own
// bytes) hands the rest to find_text, which stays linear. A pattern tested
// in full by one vector needs no such escape: each place costs the same.
inline bool too_many_misses(const Probe& pr, std::size_t i) {
    return !pr.plan.whole && pr.misses > 256 + i / 16;
}

// The candidates of a scan step at `i`: the leftmost one that holds the
// pattern, or text_not_found.
inline std::size_t check_candidates(Probe& pr, std::size_t i, uint64_t mask) {
    while (mask) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(mask));
        if (holds_at(pr, at)) return at;
        ++pr.misses;
        mask &= mask - 1;
    }
    return text_not_found;
}

// Each scan tests the places from `i` on, a vector at a time, while a whole
// pattern fits behind the vector's last place; `i` is left where it stopped.
using ScanFn = std::size_t (*)(Probe&, std::size_t&);

[[maybe_unused]] std::size_t scan_scalar(Probe&, std::size_t&) { return text_not_found; }

#if defined(__x86_64__)
__attribute__((target("sse2"))) std::size_t scan_sse2(Probe& pr, std::size_t& i) {
    const __m128i o1 = _mm_set1_epi8(pr.plan.or1), o2 = _mm_set1_epi8(pr.plan.or2);
    const __m128i w1 = _mm_set1_epi8(pr.plan.want1), w2 = _mm_set1_epi8(pr.plan.want2);
    const char* t = pr.text;
    for (; i + 16 + pr.pattern.size() - 1 <= pr.n; i += 16) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + pr.plan.off1)), o1);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + pr.plan.off2)), o2);
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, w1), _mm_cmpeq_epi8(b, w2))));
        if (!mask) continue;
        const std::size_t at = check_candidates(pr, i, mask);
        if (at != text_not_found) return at;
        if (too_many_misses(pr, i)) break;
    }
    return text_not_found;
}

__attribute__((target("avx2"))) std::size_t scan_avx2(Probe& pr, std::size_t& i) {
    const __m256i o1 = _mm256_set1_epi8(pr.plan.or1), o2 = _mm256_set1_epi8(pr.plan.or2);
    const __m256i w1 = _mm256_set1_epi8(pr.plan.want1), w2 = _mm256_set1_epi8(pr.plan.want2);
    const char* t = pr.text;
    for (; i + 32 + pr.pattern.size() - 1 <= pr.n; i += 32) {
        const __m256i a =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + pr.plan.off1)), o1);
        const __m256i b =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + pr.plan.off2)), o2);
        const unsigned mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, w1), _mm256_cmpeq_epi8(b, w2))));
        if (!mask) continue;
        const std::size_t at = check_candidates(pr, i, mask);
        if (at != text_not_found) return at;
        if (too_many_misses(pr, i)) break;
    }
    return text_not_found;
}

__attribute__((target("avx512f,avx512bw"))) std::size_t scan_avx512(Probe& pr, std::size_t& i) {
    const __m512i o1 = _mm512_set1_epi8(pr.plan.or1), o2 = _mm512_set1_epi8(pr.plan.or2);
    const __m512i w1 = _mm512_set1_epi8(pr.plan.want1), w2 = _mm512_set1_epi8(pr.plan.want2);
    const char* t = pr.text;
    for (; i + 64 + pr.pattern.size() - 1 <= pr.n; i += 64) {
        const __m512i a = _mm512_or_si512(_mm512_loadu_si512(t + i + pr.plan.off1), o1);
        const __m512i b = _mm512_or_si512(_mm512_loadu_si512(t + i + pr.plan.off2), o2);
        const uint64_t mask = _mm512_cmpeq_epi8_mask(a, w1) & _mm512_cmpeq_epi8_mask(b, w2);
        if (!mask) continue;
        const std::size_t at = check_candidates(pr, i, mask);
        if (at != text_not_found) return at;
        if (too_many_misses(pr, i)) break;
    }
    return text_not_found;
}
#endif

// The widest scan this processor runs.
ScanFn pick_scan() {
#if defined(__x86_64__)
    switch (vector_width()) {
    case VectorWidth::Avx512bw: return &scan_avx512;
    case VectorWidth::Avx2: return &scan_avx2;
    default: return &scan_sse2;
    }
#else
    return &scan_scalar;
#endif
}

}  // namespace

std::size_t find_in_block(std::string_view text, std::string_view pattern, bool ignore_case) {
    const std::size_t n = text.size(), m = pattern.size();
    if (m == 0 || m > n) return text_not_found;
    const bool fold = ignore_case && has_ascii_letter(pattern);
    if (m == 1 && !fold) {
        const void* hit = std::memchr(text.data(), pattern[0], n);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text_not_found;
    }
    Plan& plan = plan_for(pattern, fold);
    Probe pr{text.data(), n, pattern, plan};
    std::size_t i = 0;
    const std::size_t at = pick_scan()(pr, i);
    if (plan.trial < 2) judge_pair(plan, pattern, at == text_not_found ? i : at, pr.misses);
    if (at != text_not_found) return at;
    // The tail shorter than a vector, or the rest after too many false
    // candidates: find_text stays linear for a case-sensitive pattern.
    return find_text_from(text, i, pattern, fold);
}
