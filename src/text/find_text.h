// Substring search, case kept or ignored: the one search every stage and
// the block search share, so that all of them find the same occurrence.
#pragma once
#include <cstddef>
#include <string_view>

inline constexpr std::size_t text_not_found = std::string_view::npos;

// Start of the leftmost occurrence of `pattern` in `text`, or text_not_found.
// Nothing is found when either is empty. A failed partial match never hides
// an occurrence that starts inside it ('aab' is in 'aaab' at 1).
std::size_t find_text(std::string_view text, std::string_view pattern, bool ignore_case);

// As find_text, over the part of `text` from `from` on; the answer counts
// from the start of `text`.
inline std::size_t find_text_from(std::string_view text, std::size_t from, std::string_view pattern,
                                  bool ignore_case) {
    if (from > text.size()) return text_not_found;
    const std::size_t at = find_text(text.substr(from), pattern, ignore_case);
    return at == text_not_found ? text_not_found : from + at;
}

// Index just past the leftmost occurrence of `pattern` in `text` (at least
// 1), or 0 when either is empty or there is none: both a found flag and the
// number of characters to skip to get behind the occurrence.
std::size_t find_end(std::string_view text, std::string_view pattern, bool ignore_case);
