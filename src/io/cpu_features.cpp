#include "io/cpu_features.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

#if defined(__x86_64__)
// The register state the system saves on a switch: AVX needs the XMM and
// YMM halves, AVX-512 the mask and ZMM registers as well.
unsigned long long saved_state() {
    unsigned eax = 0, edx = 0;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return static_cast<unsigned long long>(edx) << 32 | eax;
}

VectorWidth detect() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return VectorWidth::Sse2;
    const unsigned long long state = saved_state();
    if ((state & 0x6) != 0x6 || __get_cpuid_max(0, nullptr) < 7) return VectorWidth::Sse2;
    __cpuid_count(7, 0, a, b, c, d);
    if (!(b & bit_AVX2)) return VectorWidth::Sse2;
    if ((b & bit_AVX512F) && (b & bit_AVX512BW) && (state & 0xe0) == 0xe0) return VectorWidth::Avx512bw;
    return VectorWidth::Avx2;
}
bool detect_shuffle() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3);
}
#else
VectorWidth detect() { return VectorWidth::Sse2; }
bool detect_shuffle() { return false; }
#endif

// Set once, on first use (a run has one thread).
bool known = false;
VectorWidth width = VectorWidth::Sse2;

}  // namespace

VectorWidth vector_width() {
    if (!known) {
        width = detect();
        known = true;
    }
    return width;
}

bool has_byte_shuffle() {
    static const bool shuffle = detect_shuffle();
    return shuffle;
}
