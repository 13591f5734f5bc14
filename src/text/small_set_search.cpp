#include "text/small_set_search.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "io/cpu_features.h"
#include "text/find_text.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Sets the bucket's bit for byte c at prefix place k; a letter under case
// folding for both its cases (they share the low half).
void mark(SmallSet& s, uint32_t k, unsigned char c, uint8_t bit) {
    s.low[k][c & 15] |= bit;
    s.high[k][c >> 4] |= bit;
    if (s.ignore_case && is_ascii_letter(static_cast<char>(c))) s.high[k][(c ^ 0x20) >> 4] |= bit;
}

SmallSetString entry(const SmallSet& s, uint32_t id) {
    const std::string& str = s.strings[id];
    SmallSetString e;
    e.id = id;
    e.length = static_cast<uint32_t>(str.size());
    for (std::size_t i = 0; i < 8 && i < str.size(); ++i) {
        const bool letter = s.ignore_case && is_ascii_letter(str[i]);
        const uint64_t byte = static_cast<unsigned char>(str[i]) | (letter ? 0x20u : 0u);
        e.head_want |= byte << (8 * i);
        e.head_or |= uint64_t{letter ? 0x20u : 0u} << (8 * i);
        e.head_mask |= uint64_t{0xff} << (8 * i);
    }
    return e;
}

// Strings whose tested bytes agree share a bucket (a bucket costs nothing
// more for a second string with its prefix until the compare). With more
// prefixes than buckets, the prefixes in sorted order are cut into runs of
// about equal counts, so a bucket's strings mostly share their first byte
// and its tables stay narrow.
void deal_into_buckets(SmallSet& s) {
    std::map<std::string, std::vector<uint32_t>> by_prefix;
    for (uint32_t id = 0; id < s.strings.size(); ++id) {
        std::string key = s.strings[id].substr(0, s.prefix);
        if (s.ignore_case)
            for (char& c : key) c = fold_char(c);
        by_prefix[key].push_back(id);
    }
    const std::size_t groups = by_prefix.size();
    std::size_t g = 0;
    for (const auto& [key, ids] : by_prefix) {
        const int b = static_cast<int>(g++ * SmallSet::buckets / groups);
        for (uint32_t k = 0; k < s.prefix; ++k)
            mark(s, k, static_cast<unsigned char>(key[k]), static_cast<uint8_t>(1u << b));
        for (uint32_t id : ids) s.bucket[b].push_back(entry(s, id));
    }
    for (auto& list : s.bucket)
        std::stable_sort(list.begin(), list.end(),
                         [](const SmallSetString& a, const SmallSetString& b) { return a.length < b.length; });
}

// Whether a string of bucket bits lies at p.
inline bool verify(const SmallSet& s, const char* t, std::size_t n, std::size_t p, unsigned bits) {
    for (; bits; bits &= bits - 1)
        for (const SmallSetString& e : s.bucket[__builtin_ctz(bits)]) {
            if (e.length > n - p) break;
            if (small_set_equal_at(s, e, t, n, p)) return true;
        }
    return false;
}

std::size_t next_scalar(const SmallSet& s, const char* t, std::size_t n, std::size_t from) {
    for (std::size_t p = from; p + s.shortest <= n; ++p) {
        const unsigned bits = small_set_buckets_at(s, t, p);
        if (bits && verify(s, t, n, p, bits)) return p;
    }
    return text_not_found;
}

// Each vector kernel tests the places of a vector at once while the last
// byte it loads lies in the text, and then the rest from a copy padded with
// zero bytes (places past the last start that can hold a string fail the
// compare's length test).
#if defined(__x86_64__)
// The candidate bits of the W places from `at`: the AND over the first M
// bytes of each place of its halves' table entries.
template <uint32_t M>
__attribute__((target("avx2"))) inline __m256i step_avx2(const __m256i* lo, const __m256i* hi, const char* at) {
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    __m256i r = _mm256_set1_epi8(-1);
    for (uint32_t k = 0; k < M; ++k) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + k));
        const __m256i l = _mm256_shuffle_epi8(lo[k], _mm256_and_si256(v, nibble));
        const __m256i h = _mm256_shuffle_epi8(hi[k], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
        r = _mm256_and_si256(r, _mm256_and_si256(l, h));
    }
    return r;
}

// Of a step's candidate places (a bit of `mask` for each, `bits` their
// buckets, the step starting at i), the first where a string lies, or
// text_not_found; every vector width hands its candidates here.
inline std::size_t first_verified(const SmallSet& s, const char* t, std::size_t n, unsigned mask,
                                  const uint8_t* bits, std::size_t i, std::size_t& misses) {
    for (; mask; mask &= mask - 1) {
        const unsigned j = static_cast<unsigned>(__builtin_ctz(mask));
        if (i + j + s.shortest > n) return text_not_found;
        if (verify(s, t, n, i + j, bits[j])) return i + j;
        ++misses;
    }
    return text_not_found;
}

// The first place of a step's candidates (places i to i + W - 1) where a
// string lies, or text_not_found.
__attribute__((target("avx2"))) std::size_t check_avx2(const SmallSet& s, const char* t, std::size_t n, __m256i r,
                                                       std::size_t i, std::size_t& misses) {
    unsigned mask = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())));
    if (!mask) return text_not_found;
    alignas(32) uint8_t bits[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(bits), r);
    return first_verified(s, t, n, mask, bits, i, misses);
}

template <uint32_t M>
__attribute__((target("avx2"))) std::size_t next_avx2(const SmallSet& s, const char* t, std::size_t n,
                                                       std::size_t from, std::size_t& misses) {
    constexpr std::size_t W = 32;
    __m256i lo[M], hi[M];
    for (uint32_t k = 0; k < M; ++k) {
        lo[k] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(s.low[k])));
        hi[k] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(s.high[k])));
    }
    std::size_t i = from;
    for (; i + W + M - 1 <= n; i += W) {
        const __m256i r = step_avx2<M>(lo, hi, t + i);
        if (_mm256_testz_si256(r, r)) continue;
        const std::size_t at = check_avx2(s, t, n, r, i, misses);
        if (at != text_not_found) return at;
    }
    for (; i + s.shortest <= n; i += W) {
        alignas(32) char pad[2 * W] = {};
        std::memcpy(pad, t + i, std::min(n - i, 2 * W));
        const std::size_t at = check_avx2(s, t, n, step_avx2<M>(lo, hi, pad), i, misses);
        if (at != text_not_found) return at;
    }
    return text_not_found;
}

template <uint32_t M>
__attribute__((target("ssse3"))) inline __m128i step_ssse3(const __m128i* lo, const __m128i* hi, const char* at) {
    const __m128i nibble = _mm_set1_epi8(0x0f);
    __m128i r = _mm_set1_epi8(-1);
    for (uint32_t k = 0; k < M; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k));
        const __m128i l = _mm_shuffle_epi8(lo[k], _mm_and_si128(v, nibble));
        const __m128i h = _mm_shuffle_epi8(hi[k], _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
        r = _mm_and_si128(r, _mm_and_si128(l, h));
    }
    return r;
}

__attribute__((target("ssse3"))) std::size_t check_ssse3(const SmallSet& s, const char* t, std::size_t n, __m128i r,
                                                         std::size_t i, std::size_t& misses) {
    unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(r, _mm_setzero_si128()))) & 0xffff;
    if (!mask) return text_not_found;
    alignas(16) uint8_t bits[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bits), r);
    return first_verified(s, t, n, mask, bits, i, misses);
}

template <uint32_t M>
__attribute__((target("ssse3"))) std::size_t next_ssse3(const SmallSet& s, const char* t, std::size_t n,
                                                         std::size_t from, std::size_t& misses) {
    constexpr std::size_t W = 16;
    __m128i lo[M], hi[M];
    for (uint32_t k = 0; k < M; ++k) {
        lo[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(s.low[k]));
        hi[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(s.high[k]));
    }
    std::size_t i = from;
    for (; i + W + M - 1 <= n; i += W) {
        const std::size_t at = check_ssse3(s, t, n, step_ssse3<M>(lo, hi, t + i), i, misses);
        if (at != text_not_found) return at;
    }
    for (; i + s.shortest <= n; i += W) {
        alignas(16) char pad[2 * W] = {};
        std::memcpy(pad, t + i, std::min(n - i, 2 * W));
        const std::size_t at = check_ssse3(s, t, n, step_ssse3<M>(lo, hi, pad), i, misses);
        if (at != text_not_found) return at;
    }
    return text_not_found;
}
#endif

}  // namespace

bool small_set_has_vectors() {
#if defined(__x86_64__)
    return has_byte_shuffle();
#else
    return false;
#endif
}

SmallSet build_small_set(const std::vector<std::string_view>& strings, bool ignore_case, SmallSetKernel kernel) {
    SmallSet s;
    s.ignore_case = ignore_case;
    s.shortest = strings.empty() ? 1 : strings[0].size();
    for (std::string_view str : strings) {
        s.strings.emplace_back(str);
        s.shortest = std::min(s.shortest, str.size());
    }
    s.prefix = static_cast<uint32_t>(std::min<std::size_t>(SmallSet::most_prefix, std::max<std::size_t>(s.shortest, 1)));
    deal_into_buckets(s);
    s.tested = s.prefix == 3 ? 2 : s.prefix;
    s.judged = s.tested == s.prefix;
    if (kernel == SmallSetKernel::Best) {
        kernel = !small_set_has_vectors()                   ? SmallSetKernel::Scalar
                 : vector_width() == VectorWidth::Sse2      ? SmallSetKernel::Ssse3
                                                            : SmallSetKernel::Avx2;
    }
#if !defined(__x86_64__)
    kernel = SmallSetKernel::Scalar;
#endif
    s.kernel = kernel;
    return s;
}

namespace {

std::size_t scan(const SmallSet& s, const char* t, std::size_t n, std::size_t from, std::size_t& misses) {
#if defined(__x86_64__)
    switch (s.kernel) {
    case SmallSetKernel::Avx2:
        return s.tested == 1 ? next_avx2<1>(s, t, n, from, misses)
               : s.tested == 2 ? next_avx2<2>(s, t, n, from, misses)
                               : next_avx2<3>(s, t, n, from, misses);
    case SmallSetKernel::Ssse3:
        return s.tested == 1 ? next_ssse3<1>(s, t, n, from, misses)
               : s.tested == 2 ? next_ssse3<2>(s, t, n, from, misses)
                               : next_ssse3<3>(s, t, n, from, misses);
    default: break;
    }
#endif
    (void)misses;
    return next_scalar(s, t, n, from);
}

// Counts a scan towards the trial of two tested bytes: after 64 KB, more
// than one failed compare in 256 bytes (measured: about where the third
// byte's cost and the compares it saves are even) makes it three.
void judge(SmallSet& s, std::size_t bytes, std::size_t misses) {
    constexpr std::size_t stretch = std::size_t{1} << 16;
    s.trial_bytes += bytes;
    s.trial_misses += misses;
    if (s.trial_bytes < stretch) return;
    s.judged = true;
    if (s.trial_misses * 256 > s.trial_bytes) s.tested = s.prefix;
}

}  // namespace

std::size_t small_set_next(SmallSet& s, std::string_view text, std::size_t from) {
    const char* t = text.data();
    const std::size_t n = text.size();
    if (s.strings.empty() || from > n || n - from < s.shortest) return text_not_found;
    std::size_t misses = 0;
    const std::size_t at = scan(s, t, n, from, misses);
    if (!s.judged) judge(s, (at == text_not_found ? n : at) - from, misses);
    return at;
}
