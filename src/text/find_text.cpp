#include "text/find_text.h"

#include <cstring>

#include "platform/byte_search.h"
#include "text/ascii_case.h"
#include "text/byte_rarity.h"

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
// many false candidates the rest goes to find_bytes (memmem), which stays
// linear on any input.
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
            const void* hit = find_bytes(from, static_cast<std::size_t>(end - from), pattern.data(), m);
            return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : text_not_found;
        }
        p = find_byte(p, last, key);
        if (!p) break;
        if (std::memcmp(p - k, pattern.data(), m) == 0) return static_cast<std::size_t>(p - k - base);
        ++misses;
    }
    return text_not_found;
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
