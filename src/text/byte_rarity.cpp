#include "text/byte_rarity.h"

#include "text/ascii_case.h"

namespace {

// Most common first, roughly as measured on English text, logs and code.
constexpr std::string_view by_commonness =
    " etaoinsrhldcu\nmfpgwybv.,k0-1_2/:=()\"'TSAEIRCNOLPMD3x\t;>5<4986j7q*zBFHGUWYV[]{}#+!?&%$@|\\~^`KJXQZ";

// score[b]: how common b is; folded[b]: the same with a letter counted as
// common as its two cases together. Searches look these up for every byte
// of their pattern on every call, so both are ready-made.
struct Table {
    unsigned short score[256] = {};
    unsigned short folded[256] = {};
    constexpr Table() {
        for (std::size_t i = 0; i < by_commonness.size(); ++i)
            score[static_cast<unsigned char>(by_commonness[i])] =
                static_cast<unsigned short>(by_commonness.size() - i);
        for (int b = 0; b < 256; ++b) {
            const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
            folded[b] = letter ? static_cast<unsigned short>(score[b | 0x20] + score[b & ~0x20]) : score[b];
        }
    }
};
constexpr Table table;

}  // namespace

int byte_commonness(unsigned char b) { return table.score[b]; }

std::size_t rarest_position(std::string_view pattern, bool fold) {
    const unsigned short* score = fold ? table.folded : table.score;
    std::size_t best = 0;
    unsigned best_score = ~0u;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const unsigned sc = score[static_cast<unsigned char>(pattern[i])];
        if (sc < best_score) {
            best_score = sc;
            best = i;
        }
    }
    return best;
}

RarePair rarest_pair(std::string_view pattern, bool fold) {
    if (pattern.size() < 2) return {};
    const unsigned short* score = fold ? table.folded : table.score;
    const std::size_t a = rarest_position(pattern, fold);
    const char ka = fold ? fold_char(pattern[a]) : pattern[a];
    // The second rarest, preferring a different byte: two equal bytes test
    // twice what one tests.
    std::size_t b = a == 0 ? 1 : 0;
    unsigned b_score = ~0u;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i == a) continue;
        const char k = fold ? fold_char(pattern[i]) : pattern[i];
        const unsigned sc = score[static_cast<unsigned char>(pattern[i])] + (k == ka ? 1000u : 0u);
        if (sc < b_score) {
            b_score = sc;
            b = i;
        }
    }
    return a < b ? RarePair{a, b} : RarePair{b, a};
}
