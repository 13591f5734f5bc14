#include "text/block_scan.h"

#include <cstdint>
#include <cstring>

#include "text/compare.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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
    const char* p = text.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // A place is a candidate when its first and last bytes are those of the
    // pattern; a letter is compared with bit 0x20 set on both sides, which
    // joins exactly its two cases.
    const char first = pattern[0], last = pattern[m - 1];
    const char first_or = fold && is_ascii_letter(first) ? 0x20 : 0;
    const char last_or = fold && is_ascii_letter(last) ? 0x20 : 0;
    const __m128i f_or = _mm_set1_epi8(first_or), l_or = _mm_set1_epi8(last_or);
    const __m128i f_want = _mm_set1_epi8(static_cast<char>(first | first_or));
    const __m128i l_want = _mm_set1_epi8(static_cast<char>(last | last_or));
    const char* middle = pattern.data() + 1;
    const std::size_t middle_len = m >= 2 ? m - 2 : 0;
    for (; i + m + 15 <= n; i += 16) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), f_or);
        const __m128i b =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + m - 1)), l_or);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, f_want), _mm_cmpeq_epi8(b, l_want))));
        while (mask) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (m < 2 || equal_at(p + at + 1, middle, middle_len, fold)) return at;
            mask &= mask - 1;
        }
    }
#endif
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
