// How common each byte is in typical text (prose, logs, source code), for
// searches that scan for the rarest bytes of a string: the fewer places a
// scanned byte occurs, the fewer candidates need a full comparison.
#pragma once
#include <cstddef>
#include <string_view>

// Higher is more common; bytes outside printable ASCII, apart from the line
// end and the tab, count as rare.
int byte_commonness(unsigned char b);

// The two positions of `pattern` (0 <= first < second, or both 0 for one
// byte) whose bytes are rarest; with `fold`, a letter counts as common as
// its two cases together.
struct RarePair {
    std::size_t first = 0, second = 0;
};
RarePair rarest_pair(std::string_view pattern, bool fold);

// The position of the rarest byte of `pattern`.
std::size_t rarest_position(std::string_view pattern, bool fold);
