// The Windows C runtime has neither memrchr nor memmem.
#include "platform/byte_search.h"

#include <cstring>
#include <vector>

const void* find_last_byte(const void* p, int c, std::size_t n) {
    const unsigned char* s = static_cast<const unsigned char*>(p);
    const unsigned char b = static_cast<unsigned char>(c);
    while (n > 0) {
        --n;
        if (s[n] == b) return s + n;
    }
    return nullptr;
}

// Candidates by memchr of the first byte and a compare; after many false
// candidates (a periodic text) Knuth-Morris-Pratt takes the rest, so that
// the whole search stays linear, as memmem's does.
const void* find_bytes(const void* hay, std::size_t n, const void* needle, std::size_t m) {
    const unsigned char* h = static_cast<const unsigned char*>(hay);
    const unsigned char* w = static_cast<const unsigned char*>(needle);
    if (m == 0) return hay;
    if (m > n) return nullptr;
    std::size_t at = 0;
    std::size_t compared = 0;
    while (at + m <= n && compared < 4 * n / m + 64) {
        const void* c = std::memchr(h + at, w[0], n - m + 1 - at);
        if (!c) return nullptr;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(c) - h);
        if (std::memcmp(h + at, w, m) == 0) return h + at;
        ++compared;
        ++at;
    }
    if (at + m > n) return nullptr;
    std::vector<std::size_t> border(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && w[i] != w[k]) k = border[k - 1];
        if (w[i] == w[k]) ++k;
        border[i] = k;
    }
    for (std::size_t i = at, k = 0; i < n; ++i) {
        while (k > 0 && h[i] != w[k]) k = border[k - 1];
        if (h[i] == w[k]) ++k;
        if (k == m) return h + i + 1 - m;
    }
    return nullptr;
}
