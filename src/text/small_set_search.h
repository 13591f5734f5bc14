// The search of a few strings (2 to a few dozen) over a text with vectors:
// the first one to three bytes of every string are tested at 16 or 32
// places at once, and only the places that pass are compared in full.
//
// The strings are dealt into 8 buckets, one bit each. For each of the first
// `prefix` bytes of a string, two tables of 16 entries (indexed by the low
// and by the high half of a byte) hold the bits of the buckets that have a
// string with such a half there; a byte shuffle looks the halves of 16 or 32
// text bytes up at once. A place is a candidate for a bucket when its bit
// survives the AND of both halves of all its `prefix` bytes; the strings of
// that bucket are then compared there one by one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/ascii_case.h"

// The vector code a set searches with. Best is the widest this processor
// runs; the others are there for the tests, which compare them.
enum class SmallSetKernel { Best, Avx2, Ssse3, Scalar };

// One string of a bucket: its first bytes (up to 8) are compared in one
// 64-bit step, OR-ing 0x20 into the text's letters when case is ignored.
struct SmallSetString {
    uint32_t id = 0;
    uint32_t length = 0;
    uint64_t head_want = 0, head_or = 0, head_mask = 0;
};

struct SmallSet {
    static constexpr int buckets = 8;
    static constexpr uint32_t most_prefix = 3;
    bool ignore_case = false;
    SmallSetKernel kernel = SmallSetKernel::Scalar;
    uint32_t prefix = 1;     // bytes of each string the tables hold (1 to 3)
    // The bytes the vector scans test: the first two of three on trial,
    // and all three once a stretch of text showed that two let through too
    // many places that fail the compare. A third byte costs two more
    // shuffles a vector, which is what a scan for rare strings is made of;
    // in text made of the strings' own letters it saves far more compares.
    uint32_t tested = 1;
    bool judged = true;
    std::size_t trial_bytes = 0, trial_misses = 0;
    std::size_t shortest = 0;
    std::vector<std::string> strings;  // index = id
    alignas(16) uint8_t low[most_prefix][16] = {};
    alignas(16) uint8_t high[most_prefix][16] = {};
    std::vector<SmallSetString> bucket[buckets];  // shortest first
};

// Whether the processor has the byte shuffle (SSSE3) the vector code needs.
bool small_set_has_vectors();

// The strings must be distinct (after folding, when case is ignored) and not
// empty; string i is reported as i.
SmallSet build_small_set(const std::vector<std::string_view>& strings, bool ignore_case,
                         SmallSetKernel kernel = SmallSetKernel::Best);

// The least place p >= from at which one of the strings lies whole in
// `text`, or text_not_found. The set keeps count of its scans for the trial
// of the bytes tested.
std::size_t small_set_next(SmallSet& s, std::string_view text, std::size_t from);

// Whether bucket string `e` lies at `p` in the text (n bytes).
inline bool small_set_equal_at(const SmallSet& s, const SmallSetString& e, const char* t, std::size_t n,
                               std::size_t p) {
    if (e.length > n - p) return false;
    const std::string& str = s.strings[e.id];
    if (p + 8 <= n) {
        uint64_t head;
        __builtin_memcpy(&head, t + p, 8);
        if (((head | e.head_or) & e.head_mask) != e.head_want) return false;
        if (e.length <= 8) return true;
        const char* a = t + p + 8;
        const char* b = str.data() + 8;
        return s.ignore_case ? equal_folded(a, b, e.length - 8) : __builtin_memcmp(a, b, e.length - 8) == 0;
    }
    return s.ignore_case ? equal_folded(t + p, str.data(), e.length)
                         : __builtin_memcmp(t + p, str.data(), e.length) == 0;
}

// The buckets whose tables pass place p (p + prefix <= text size).
inline unsigned small_set_buckets_at(const SmallSet& s, const char* t, std::size_t p) {
    unsigned bits = 0xff;
    for (uint32_t k = 0; k < s.prefix; ++k) {
        const auto b = static_cast<unsigned char>(t[p + k]);
        bits &= s.low[k][b & 15] & s.high[k][b >> 4];
    }
    return bits;
}

// Calls each(id, length) for every string that lies at place p of `text`
// until each returns true; true then.
template <typename Each>
bool small_set_strings_at(const SmallSet& s, std::string_view text, std::size_t p, Each&& each) {
    if (p + s.shortest > text.size()) return false;
    for (unsigned bits = small_set_buckets_at(s, text.data(), p); bits; bits &= bits - 1)
        for (const SmallSetString& e : s.bucket[__builtin_ctz(bits)]) {
            if (e.length > text.size() - p) break;
            if (small_set_equal_at(s, e, text.data(), text.size(), p) && each(e.id, e.length)) return true;
        }
    return false;
}
