#include "text/block_scan.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "text/compare.h"

#include "text/byte_rarity.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline bool equal_at(const char* a, const char* b, std::size_t n, bool fold) {
    return fold ? equal_folded(a, b, n) : std::memcmp(a, b, n) == 0;
}

// The newlines in [p, p + n).
std::size_t count_newlines(const char* p, std::size_t n) {
    std::size_t total = 0, i = 0;
#if defined(__SSE2__)
    // Each byte lane of the accumulator counts the newlines it saw, at most
    // four a round, so it is summed up before it can overflow.
    const __m128i nl = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (i + 64 <= n) {
        __m128i acc = zero;
        const std::size_t rounds_end = i + 63 * 64 < n ? i + 63 * 64 : n;
        for (; i + 64 <= rounds_end; i += 64) {
            const auto eq = [&](int k) {
                return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k)), nl);
            };
            acc = _mm_sub_epi8(acc, _mm_add_epi8(_mm_add_epi8(eq(0), eq(1)), _mm_add_epi8(eq(2), eq(3))));
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < n; ++i) total += p[i] == '\n';
    return total;
}


// What the vector scans need to know of a pattern: two of its bytes, the
// rarest ones, are tested at every place of a vector at once, and only the
// places where both match are compared in full. A letter under case folding
// is tested with bit 0x20 set on both sides, which joins exactly its cases.
struct Probe {
    const char* text;
    std::size_t n;
    std::string_view pattern;
    bool fold;
    std::size_t off1, off2;  // where the two tested bytes lie in the pattern
    char want1, want2;       // their values, bit 0x20 set for a folded letter
    char or1, or2;           // 0x20 for a folded letter, else 0
    std::size_t misses = 0;  // places compared in full in vain
};

// The fast paths search from hit to hit with one pattern, so the choice of
// its bytes is kept for the next call.
RarePair pair_for(std::string_view pattern, bool fold) {
    thread_local std::string last;
    thread_local bool last_fold = false;
    thread_local RarePair last_pair;
    if (pattern != last || fold != last_fold) {
        last.assign(pattern);
        last_fold = fold;
        last_pair = rarest_pair(pattern, fold);
    }
    return last_pair;
}

Probe make_probe(std::string_view text, std::string_view pattern, bool fold) {
    const RarePair rp = pair_for(pattern, fold);
    Probe pr{text.data(), text.size(), pattern, fold, rp.first, rp.second, 0, 0, 0, 0};
    pr.or1 = fold && is_ascii_letter(pattern[rp.first]) ? 0x20 : 0;
    pr.or2 = fold && is_ascii_letter(pattern[rp.second]) ? 0x20 : 0;
    pr.want1 = static_cast<char>(pattern[rp.first] | pr.or1);
    pr.want2 = static_cast<char>(pattern[rp.second] | pr.or2);
    return pr;
}

// A scan whose candidates mostly fail (a text made of the pattern's own
// bytes) hands the rest to find_text, which stays linear.
inline bool too_many_misses(const Probe& pr, std::size_t i) { return pr.misses > 256 + i / 16; }

// The candidates of a scan step at `i`: the leftmost one that holds the
// pattern, or text_not_found.
inline std::size_t check_candidates(Probe& pr, std::size_t i, uint64_t mask) {
    while (mask) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(mask));
        if (equal_at(pr.text + at, pr.pattern.data(), pr.pattern.size(), pr.fold)) return at;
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
    const __m128i o1 = _mm_set1_epi8(pr.or1), o2 = _mm_set1_epi8(pr.or2);
    const __m128i w1 = _mm_set1_epi8(pr.want1), w2 = _mm_set1_epi8(pr.want2);
    const char* t = pr.text;
    for (; i + 16 + pr.pattern.size() - 1 <= pr.n; i += 16) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + pr.off1)), o1);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + pr.off2)), o2);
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
    const __m256i o1 = _mm256_set1_epi8(pr.or1), o2 = _mm256_set1_epi8(pr.or2);
    const __m256i w1 = _mm256_set1_epi8(pr.want1), w2 = _mm256_set1_epi8(pr.want2);
    const char* t = pr.text;
    for (; i + 32 + pr.pattern.size() - 1 <= pr.n; i += 32) {
        const __m256i a =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + pr.off1)), o1);
        const __m256i b =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + pr.off2)), o2);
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
    const __m512i o1 = _mm512_set1_epi8(pr.or1), o2 = _mm512_set1_epi8(pr.or2);
    const __m512i w1 = _mm512_set1_epi8(pr.want1), w2 = _mm512_set1_epi8(pr.want2);
    const char* t = pr.text;
    for (; i + 64 + pr.pattern.size() - 1 <= pr.n; i += 64) {
        const __m512i a = _mm512_or_si512(_mm512_loadu_si512(t + i + pr.off1), o1);
        const __m512i b = _mm512_or_si512(_mm512_loadu_si512(t + i + pr.off2), o2);
        const uint64_t mask = _mm512_cmpeq_epi8_mask(a, w1) & _mm512_cmpeq_epi8_mask(b, w2);
        if (!mask) continue;
        const std::size_t at = check_candidates(pr, i, mask);
        if (at != text_not_found) return at;
        if (too_many_misses(pr, i)) break;
    }
    return text_not_found;
}
#endif

// The widest scan this processor runs, chosen once.
ScanFn pick_scan() {
    static const ScanFn chosen = [] {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw")) return &scan_avx512;
        if (__builtin_cpu_supports("avx2")) return &scan_avx2;
        return &scan_sse2;
#else
        return &scan_scalar;
#endif
    }();
    return chosen;
}

}  // namespace

LineCount count_short_lines(std::string_view text, std::size_t limit) {
    const char* p = text.data();
    const std::size_t n = text.size();
    // A line that starts at `start` is short when a newline ends it within
    // limit - 1 bytes. From the last newline there the next line starts;
    // once fewer than `limit` bytes are left, every line in them is short.
    std::size_t start = 0;
    while (n - start >= limit) {
        const void* nl = limit > 1 ? ::memrchr(p + start, '\n', limit - 1) : nullptr;
        if (!nl) break;
        start = static_cast<std::size_t>(static_cast<const char*>(nl) - p) + 1;
    }
    if (n - start < limit) {
        const void* last = n > start ? ::memrchr(p + start, '\n', n - start) : nullptr;
        start = last ? static_cast<std::size_t>(static_cast<const char*>(last) - p) + 1 : start;
    }
    return LineCount{count_newlines(p, start), start};
}

std::size_t first_lines_bytes(std::string_view text, std::size_t lines) {
    std::size_t at = 0;
    for (; lines > 0 && at < text.size(); --lines) {
        const void* nl = std::memchr(text.data() + at, '\n', text.size() - at);
        if (!nl) return text.size();
        at = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
    }
    return at;
}

std::size_t find_in_block(std::string_view text, std::string_view pattern, bool ignore_case) {
    const std::size_t n = text.size(), m = pattern.size();
    if (m == 0 || m > n) return text_not_found;
    const bool fold = ignore_case && has_ascii_letter(pattern);
    if (m == 1 && !fold) {
        const void* hit = std::memchr(text.data(), pattern[0], n);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text_not_found;
    }
    Probe pr = make_probe(text, pattern, fold);
    std::size_t i = 0;
    const std::size_t at = pick_scan()(pr, i);
    if (at != text_not_found) return at;
    // The tail shorter than a vector, or the rest after too many false
    // candidates: find_text stays linear for a case-sensitive pattern.
    return find_text_from(text, i, pattern, fold);
}

void convert_case_block(char* text, std::size_t n, bool to_upper) {
    const char from = to_upper ? 'a' : 'A';
    std::size_t i = 0;
#if defined(__SSE2__)
    // Bytes from `from` to from+25 are shifted to the bottom of the signed
    // range, where one comparison picks them out.
    const __m128i shift = _mm_set1_epi8(static_cast<char>(-128 - from));
    const __m128i bound = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i flip = _mm_set1_epi8(0x20);
    for (; i + 16 <= n; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(text + i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i in_range = _mm_cmplt_epi8(_mm_add_epi8(v, shift), bound);
        _mm_storeu_si128(at, _mm_xor_si128(v, _mm_and_si128(in_range, flip)));
    }
#endif
    for (; i < n; ++i)
        if (text[i] >= from && text[i] <= from + 25) text[i] = static_cast<char>(text[i] ^ 0x20);
}
