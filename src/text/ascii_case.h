// The case of text: vorel's case rules know only the 26 ASCII letters of
// each case. The searches, the comparisons and the byte table all build on
// these, so they sit below every one of them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Case folding knows only the 26 ASCII letters: 'a'..'z' become 'A'..'Z';
// every other byte, 128..255 included, is returned unchanged.
inline char fold_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// True when some byte of `s` is a letter: only then can case folding change
// what a comparison answers.
inline bool has_ascii_letter(std::string_view s) {
    for (char c : s)
        if (is_ascii_letter(c)) return true;
    return false;
}
// Case-ignoring equality of two runs of the same length.
inline bool equal_folded(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i] && fold_char(a[i]) != fold_char(b[i])) return false;
    return true;
}

// A copy of `s` with a-z as A-Z (names of files and programs are shown and
// compared upper-cased).
inline void upper_ascii_in_place(std::string& s) {
    for (char& c : s) c = fold_char(c);
}
inline std::string upper_ascii(std::string_view s) {
    std::string out(s);
    upper_ascii_in_place(out);
    return out;
}
