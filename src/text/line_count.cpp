#include "text/line_count.h"

#include <cstring>

#include "io/cpu_features.h"
#include "platform/byte_search.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// The newlines in [p, p + n), 32 bytes a step. Each byte lane of the
// accumulator counts the newlines it saw, at most two a round, so it is
// summed up before it can overflow.
__attribute__((target("avx2"))) std::size_t count_newlines_avx2(const char* p, std::size_t n) {
    std::size_t total = 0, i = 0;
    const __m256i nl = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    while (i + 64 <= n) {
        __m256i acc = zero;
        const std::size_t rounds_end = i + 127 * 64 < n ? i + 127 * 64 : n;
        for (; i + 64 <= rounds_end; i += 64) {
            const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), nl);
            const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32)), nl);
            acc = _mm256_sub_epi8(acc, _mm256_add_epi8(a, b));
        }
        const __m256i sums = _mm256_sad_epu8(acc, zero);
        total += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                          _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
    }
    for (; i < n; ++i) total += p[i] == '\n';
    return total;
}
#endif

// The same with 16-byte vectors where the processor has nothing wider.
std::size_t count_newlines_narrow(const char* p, std::size_t n) {
    std::size_t total = 0, i = 0;
#if defined(__SSE2__)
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

std::size_t count_newlines(const char* p, std::size_t n) {
#if defined(__x86_64__)
    if (vector_width() != VectorWidth::Sse2) return count_newlines_avx2(p, n);
#endif
    return count_newlines_narrow(p, n);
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
        const void* nl = limit > 1 ? find_last_byte(p + start, '\n', limit - 1) : nullptr;
        if (!nl) break;
        start = static_cast<std::size_t>(static_cast<const char*>(nl) - p) + 1;
    }
    if (n - start < limit) {
        const void* last = n > start ? find_last_byte(p + start, '\n', n - start) : nullptr;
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
