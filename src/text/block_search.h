// The search of one string over a long text, such as a buffer of many
// lines: the fast paths of the line loop and the many-string matcher's
// fallback use it where find_text would be given a whole buffer.
#pragma once
#include <cstddef>
#include <string_view>

// The leftmost occurrence of `pattern` in `text`, with the answer of
// find_text (case folding of a-z when `ignore_case`), or text_not_found.
// Built for long texts: the two rarest bytes of the pattern are tested at
// a vector of places at once (the widest the processor has, chosen when the
// program first searches) before a place is compared in full.
std::size_t find_in_block(std::string_view text, std::string_view pattern, bool ignore_case);
