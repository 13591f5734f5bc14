// platform/byte_search.h: glibc's memrchr and memmem on POSIX, portable
// ones on Windows; the same answers on both.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/byte_search.h"

namespace {

// The offset of a hit, or -1.
long where(const void* hit, const std::string& text) {
    // A null hit means no match; any other hit is turned into its offset in text.
    return hit ? static_cast<const char*>(hit) - text.data() : -1;
}

// n characters with b at every seventh place and a elsewhere, so runs of a are six long.
std::string periodic(char a, char b, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += i % 7 == 6 ? b : a;
    return s;
}

}  // namespace

TEST(ByteSearch, LastByte) {
    struct Case {
        std::string text;
        char c;
        long expected;
    } const cases[] = {
        {"", '\n', -1},          {"abc", '\n', -1},       {"\n", '\n', 0},
        {"a\nb\nc", '\n', 3},    {"\n\n\n", '\n', 2},     {"abc\n", '\n', 3},
        {"x\xff" "y", '\xff', 1}, {std::string(5000, 'a') + "\n" + std::string(3000, 'b'), '\n', 5000},
    };
    // The text size is printed on failure, as some texts are long or hold bytes that do not print.
    for (const Case& c : cases)
        EXPECT_EQ(where(find_last_byte(c.text.data(), c.c, c.text.size()), c.text), c.expected) << c.text.size();
}

TEST(ByteSearch, FirstOccurrence) {
    // The needle has seventeen a's, but the periodic body has runs of only six, so the only match
    // is the needle itself at the very end.
    const std::string tail_hit = periodic('a', 'b', 100000) + "aaaaaaaaaaaaaaaaac";
    struct Case {
        std::string text;
        std::string needle;
        long expected;
    } const cases[] = {
        {"", "", 0},
        {"abc", "", 0},
        {"", "a", -1},
        {"ab", "abc", -1},
        {"hello world", "world", 6},
        {"hello world", "o", 4},
        {"hello world", "worlds", -1},
        {"aaaaab", "aab", 3},
        {"abababc", "ababc", 2},
        {"abcabd", "abd", 3},
        {std::string("a\0b\0c", 5), std::string("\0c", 2), 3},
        // Many false candidates: the search goes on past them, linear.
        {std::string(200000, 'a'), std::string(1000, 'a') + "b", -1},
        {std::string(200000, 'a') + "b", std::string(1000, 'a') + "b", 199000},
        {tail_hit, "aaaaaaaaaaaaaaaaac", static_cast<long>(tail_hit.size()) - 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(where(find_bytes(c.text.data(), c.text.size(), c.needle.data(), c.needle.size()), c.text),
                  c.expected)
            << c.text.size() << " " << c.needle.size();
}
