// Comparison primitives: find_text and find_end against a plain search,
// wild_match against a table-driven matcher, compare_by_mode under every
// mode (and the raw mode taken from the input).
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "text/compare.h"

namespace {
// Brute force used as the reference: it tries each start where the pattern still fits and compares
// byte by byte, through fold_char when case is ignored. An empty text or an empty pattern gives
// text_not_found, so find_text must report those the same way. For example, "xaB" with "ab" and
// fold gives 1.
std::size_t plain_find(std::string_view text, std::string_view pattern, bool fold) {
    if (text.empty() || pattern.empty()) return text_not_found;
    for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < pattern.size() &&
               (fold ? fold_char(text[i + k]) == fold_char(pattern[k]) : text[i + k] == pattern[k]))
            ++k;
        if (k == pattern.size()) return i;
    }
    return text_not_found;
}

// Whole-text wildcard match by the textbook table.
bool table_match(std::string_view t, std::string_view p) {
    // Only two rows are kept. After pattern character i, prev[j] tells whether the first i pattern
    // characters match the first j text characters.
    std::vector<char> prev(t.size() + 1, 0), cur(t.size() + 1, 0);
    prev[0] = 1;
    for (std::size_t i = 1; i <= p.size(); ++i) {
        char pc = p[i - 1];
        // An empty text prefix stays matched only while every pattern character so far has been
        // '*'.
        cur[0] = pc == '*' && prev[0];
        for (std::size_t j = 1; j <= t.size(); ++j) {
            // A star matches nothing (prev[j]) or one more text character (cur[j-1]). A '?' or an
            // equal byte extends the diagonal.
            if (pc == '*') cur[j] = prev[j] || cur[j - 1];
            else cur[j] = prev[j - 1] && (pc == '?' || pc == t[j - 1]);
        }
        prev.swap(cur);
    }
    return prev[t.size()];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Little end first. The mode may fall outside -1..17 and is passed on as it is.
    const CompareMode raw_mode = static_cast<CompareMode>(data[0] | (data[1] << 8));
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::size_t cut = rest.find('\0');
    // The pattern runs up to the first zero byte and the text follows it. With no zero byte the
    // text is empty.
    std::string_view pattern = cut == std::string_view::npos ? rest : rest.substr(0, cut);
    std::string_view text = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

    for (bool fold : {false, true}) {
        std::size_t at = find_text(text, pattern, fold);
        FUZZ_CHECK(at == plain_find(text, pattern, fold));
        std::size_t end = find_end(text, pattern, fold);
        // find_end is the end of the first hit, or 0 when there is none.
        FUZZ_CHECK(end == (at == text_not_found ? 0 : at + pattern.size()));
    }

    // The table costs pattern times text, so both sides are capped at 512.
    if (pattern.size() <= 512 && text.size() <= 512)
        FUZZ_CHECK(wild_match(text, pattern) == table_match(text, pattern));

    // These calls only have to return without crashing. Their results are not checked.
    for (CompareMode mode = -1; mode <= 17; ++mode) (void)compare_by_mode(pattern, text, mode);
    (void)compare_by_mode(pattern, text, raw_mode);
    // Exact mode 0, substring mode 1 and wildcard mode 10 are cross-checked only when both sides
    // are non-empty.
    if (!pattern.empty() && !text.empty()) {
        FUZZ_CHECK(compare_by_mode(pattern, text, 0) == (pattern == text));
        FUZZ_CHECK(compare_by_mode(pattern, text, 1) == (text.find(pattern) != std::string_view::npos));
        if (pattern.size() <= 512 && text.size() <= 512)
            FUZZ_CHECK(compare_by_mode(pattern, text, 10) == table_match(text, pattern));
    }
    return 0;
}
