// The small-set search, each of its kernels, against a plain place-by-place
// search: the first place from which a string lies whole in the text, and
// the strings that lie there.
#include "text/small_set_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/find_text.h"

namespace {

using Strings = std::vector<std::string>;

const SmallSetKernel kernels[] = {SmallSetKernel::Best, SmallSetKernel::Avx2, SmallSetKernel::Ssse3,
                                  SmallSetKernel::Scalar};

const char* kernel_name(SmallSetKernel k) {
    switch (k) {
    case SmallSetKernel::Best: return "best";
    case SmallSetKernel::Avx2: return "avx2";
    case SmallSetKernel::Ssse3: return "ssse3";
    default: return "scalar";
    }
}

// The kernels this processor runs.
std::vector<SmallSetKernel> runnable_kernels() {
    std::vector<SmallSetKernel> out;
    for (SmallSetKernel k : kernels) {
        if (k == SmallSetKernel::Avx2 && !__builtin_cpu_supports("avx2")) continue;
        if (k == SmallSetKernel::Ssse3 && !__builtin_cpu_supports("ssse3")) continue;
        out.push_back(k);
    }
    return out;
}

bool lies_at(std::string_view text, std::size_t p, const std::string& s, bool ignore_case) {
    return p + s.size() <= text.size() && find_text(text.substr(p, s.size()), s, ignore_case) == 0;
}

std::size_t reference_next(const Strings& strings, std::string_view text, std::size_t from, bool ignore_case) {
    for (std::size_t p = from; p < text.size(); ++p)
        for (const std::string& s : strings)
            if (lies_at(text, p, s, ignore_case)) return p;
    return text_not_found;
}

// Distinct (after folding when case is ignored), not empty, as the matcher
// gives them.
Strings distinct(const Strings& strings, bool ignore_case) {
    Strings out, keys;
    for (const std::string& s : strings) {
        if (s.empty()) continue;
        std::string key = s;
        if (ignore_case)
            for (char& c : key) c = fold_char(c);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        out.push_back(s);
    }
    return out;
}

// The scans test the tables' every byte, as after a trial that found two
// too few.
void test_every_byte(SmallSet& set) {
    set.tested = set.prefix;
    set.judged = true;
}

std::string show_case(const Strings& strings, std::string_view text) {
    std::string out = "strings:";
    for (const std::string& s : strings) out += " [" + s + "]";
    return out + " text: [" + std::string(text) + "]";
}

// Every place of the text as a start, in every kernel, both cases: the
// next place found and the strings found there.
void expect_as_reference(const Strings& given, std::string_view text) {
    for (const bool ignore_case : {false, true}) {
        const Strings strings = distinct(given, ignore_case);
        if (strings.empty()) continue;
        const std::vector<std::string_view> views(strings.begin(), strings.end());
        for (const SmallSetKernel kernel : runnable_kernels())
          for (const bool all_bytes : {false, true}) {
            SmallSet set = build_small_set(views, ignore_case, kernel);
            if (all_bytes) test_every_byte(set);
            const std::string what = std::string(kernel_name(kernel)) + (ignore_case ? " no-case " : " ") +
                                     (all_bytes ? "all bytes " : "") + show_case(strings, text);
            std::size_t want = text_not_found;
            for (std::size_t from = text.size() + 1; from-- > 0;) {
                // From the end backwards, the reference's answer is the
                // nearest place where a string lies.
                for (const std::string& s : strings)
                    if (lies_at(text, from, s, ignore_case)) want = from;
                ASSERT_EQ(small_set_next(set, text, from), want) << what << " from " << from;
            }
            for (std::size_t p = 0; p < text.size(); ++p) {
                std::vector<uint32_t> got, expected;
                small_set_strings_at(set, text, p, [&got](uint32_t id, uint32_t) {
                    got.push_back(id);
                    return false;
                });
                for (uint32_t id = 0; id < strings.size(); ++id)
                    if (lies_at(text, p, strings[id], ignore_case)) expected.push_back(id);
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, expected) << what << " at " << p;
            }
        }
    }
}

TEST(SmallSetSearch, Table) {
    const struct {
        Strings strings;
        std::string text;
    } cases[] = {
        // Strings of one, two and three bytes (the tables test fewer bytes).
        {{"a", "bc"}, "xxxxbxxxxcxxxxbcxa"},
        {{"ab", "c"}, std::string(70, 'x') + "c"},
        {{"abc", "de"}, std::string(40, 'x') + "abd" + std::string(40, 'x') + "de"},
        // At the very end of a text, or one byte short of it.
        {{"needle", "other"}, std::string(61, '.') + "needle"},
        {{"needle", "other"}, std::string(61, '.') + "needl"},
        {{"needle", "other"}, std::string(29, '.') + "othe"},
        // A string longer than the text.
        {{"a much longer string than the text", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}, "a much"},
        // Strings sharing their first bytes, one inside another.
        {{"abcd", "abce", "abc", "ab"}, "xxabxxabcxxabcexxabcd"},
        {{"aab", "ab"}, "aaab aab ab"},
        // Bytes above 127 (folding knows a-z only) and letters beside them.
        {{"\xe4x", "\xc4Y"}, "..\xc4X..\xe4X..\xc4y..\xe4y"},
        {{"@x", "[a"}, "`X @X {A [A"},
        // Newlines and zero bytes in strings and text.
        {{"x\n", std::string("a\0b", 3)}, std::string("ax\nb a\0b\n", 9)},
        {{"\n", "\r\n"}, "abc\r\ndef\n"},
        // Long strings (the compare past its first 8 bytes).
        {{"abcdefghijklmnop", "abcdefghijklmnoq"}, "ABCDEFGHIJKLMNOQ abcdefghijklmnox abcdefghijklmnop"},
    };
    for (const auto& c : cases) expect_as_reference(c.strings, c.text);
}

// Random sets of every size from 2 to 64 over a small alphabet, where
// folding, bytes above 127 and line ends matter, with strings sharing
// first bytes, strings of 1 to 3 bytes, and strings planted in the text
// (at its end too).
TEST(SmallSetSearch, RandomSetsOfEverySizeAgainstPlaceByPlace) {
    std::mt19937 rng(64);
    const std::string alphabet = std::string("aAbBcC\xe4\xc4\n\r @`", 13) + std::string(1, '\0');
    const auto random_text = [&](std::size_t len) {
        std::string s(len, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (std::size_t count = 2; count <= 64; ++count)
        for (int round = 0; round < 3; ++round) {
            Strings strings;
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned kind = rng() % 8;
                if (kind < 2 && !strings.empty()) {  // shares the first bytes of another
                    const std::string& from = strings[rng() % strings.size()];
                    strings.push_back(from.substr(0, 1 + rng() % from.size()) + random_text(rng() % 4));
                } else if (kind < 4) {
                    strings.push_back(random_text(1 + rng() % 3));
                } else {
                    strings.push_back(random_text(1 + rng() % 12));
                }
            }
            std::string text = random_text(rng() % 150);
            for (int k = 0; k < 3; ++k) {
                std::string s = strings[rng() % strings.size()];
                if (rng() % 2)
                    for (char& c : s) c = is_ascii_letter(c) ? static_cast<char>(c ^ 0x20) : c;
                text.insert(rng() % (text.size() + 1), s);
            }
            if (round == 2) text += strings[rng() % strings.size()];
            expect_as_reference(strings, text);
            if (HasFailure()) return;
        }
}

// Words of letters in long texts of words, at every start address from a
// 64-byte boundary: the vector steps and the padded tail must find what
// the place-by-place search finds wherever the text lies in memory.
TEST(SmallSetSearch, WordsAtEveryStartAddress) {
    std::mt19937 rng(32);
    const auto word = [&](std::size_t len) {
        std::string w(len, ' ');
        for (char& c : w) c = static_cast<char>((rng() % 4 ? 'a' : 'A') + rng() % 26);
        return w;
    };
    alignas(64) static char buffer[512];
    for (int round = 0; round < 40; ++round) {
        Strings strings;
        const std::size_t count = 2 + rng() % 63;
        for (std::size_t i = 0; i < count; ++i) strings.push_back(word(1 + rng() % 8));
        std::string text;
        const std::size_t length = 20 + rng() % 300;
        while (text.size() < length) text += word(1 + rng() % 9) + (rng() % 5 ? " " : "\n");
        text += strings[rng() % count];
        for (const bool ignore_case : {false, true}) {
            const Strings set_strings = distinct(strings, ignore_case);
            const std::vector<std::string_view> views(set_strings.begin(), set_strings.end());
            for (const SmallSetKernel kernel : runnable_kernels())
              for (const bool all_bytes : {false, true}) {
                SmallSet set = build_small_set(views, ignore_case, kernel);
                if (all_bytes) test_every_byte(set);
                for (std::size_t offset = 0; offset < 64; ++offset) {
                    std::memset(buffer, 'q', sizeof buffer);
                    std::memcpy(buffer + offset, text.data(), text.size());
                    const std::string_view at(buffer + offset, text.size());
                    for (std::size_t from : {std::size_t{0}, text.size() / 2, text.size() - 1})
                        ASSERT_EQ(small_set_next(set, at, from), reference_next(set_strings, at, from, ignore_case))
                            << kernel_name(kernel) << (ignore_case ? " no-case " : " ") << show_case(set_strings, text)
                            << " offset " << offset << " from " << from;
                }
            }
        }
    }
}

// The trial of the bytes tested: two of three while few places fail the
// compare, three once many do; the answers are the same either way.
TEST(SmallSetSearch, TrialOfTheTestedBytesKeepsTheAnswers) {
    std::string text;
    while (text.size() < 200000) text += "the then they thus ";
    text += "thez";
    const struct {
        Strings strings;
        uint32_t tested;
    } cases[] = {
        {{"thez", "thaw"}, 3},       // "th" everywhere: every place of it fails the compare
        {{"zebra", "quartz"}, 2},    // none of their first two bytes in the text
        {{"ab", "cd"}, 2},           // two bytes are all there is
    };
    for (const auto& c : cases)
        for (const SmallSetKernel kernel : runnable_kernels()) {
            const std::vector<std::string_view> views(c.strings.begin(), c.strings.end());
            SmallSet set = build_small_set(views, false, kernel);
            std::size_t at = 0;
            for (int k = 0; k < 24; ++k) {
                // In parts, as buffers come: the trial adds them up.
                const std::string_view part = std::string_view(text).substr(at, 8000);
                ASSERT_EQ(small_set_next(set, part, 0), reference_next(c.strings, part, 0, false))
                    << kernel_name(kernel) << " " << c.strings[0] << " part " << k;
                at += 8000;
            }
            if (kernel != SmallSetKernel::Scalar) {
                EXPECT_EQ(set.tested, c.tested) << kernel_name(kernel) << " " << c.strings[0];
            }
            EXPECT_EQ(small_set_next(set, text, 0), reference_next(c.strings, text, 0, false)) << kernel_name(kernel) << " " << c.strings[0];
        }
}

}  // namespace
