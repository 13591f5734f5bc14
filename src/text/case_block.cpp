#include "text/case_block.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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
