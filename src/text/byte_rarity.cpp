#include "text/byte_rarity.h"

#include "text/compare.h"

namespace {

// Most common first, roughly as measured on English text, logs and code.
constexpr std::string_view by_commonness =
    " etaoinsrhldcu\nmfpgwybv.,k0-1_2/:=()\"'TSAEIRCNOLPMD3x\t;>5<4986j7q*zBFHGUWYV[]{}#+!?&%$@|\\~^`KJXQZ";

struct Table {
    unsigned char score[256] = {};
    constexpr Table() {
        for (std::size_t i = 0; i < by_commonness.size(); ++i)
            score[static_cast<unsigned char>(by_commonness[i])] =
                static_cast<unsigned char>(by_commonness.size() - i);
    }
};
constexpr Table table;

int folded_commonness(char c, bool fold) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (!fold || !is_ascii_letter(c)) return table.score[b];
    return table.score[b | 0x20] + table.score[b & ~0x20];
}

}  // namespace

int byte_commonness(unsigned char b) { return table.score[b]; }

std::size_t rarest_position(std::string_view pattern, bool fold) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i)
        if (folded_commonness(pattern[i], fold) < folded_commonness(pattern[best], fold)) best = i;
    return best;
}

RarePair rarest_pair(std::string_view pattern, bool fold) {
    if (pattern.size() < 2) return {};
    const std::size_t a = rarest_position(pattern, fold);
    // The second rarest, preferring a different byte: two equal bytes test
    // twice what one tests.
    std::size_t b = a == 0 ? 1 : 0;
    const auto key = [&](std::size_t i) {
        const bool same = fold ? fold_char(pattern[i]) == fold_char(pattern[a]) : pattern[i] == pattern[a];
        return folded_commonness(pattern[i], fold) + (same ? 1000 : 0);
    };
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (i != a && key(i) < key(b)) b = i;
    return a < b ? RarePair{a, b} : RarePair{b, a};
}
