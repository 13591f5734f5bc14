// The many-string matcher against the per-string tests it stands in for:
// grip_test in the substring modes (1, 3) and the non-grip rule string by
// string, in any-mode and all-mode, on every engine; and its buffer search
// against the earliest end of any string found by find_text.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "stages/grip.h"
#include "support/nongrip_reference.h"
#include "text/compare.h"
#include "text/literal_library.h"
#include "text/multi_match.h"
#include "text/small_set_search.h"

namespace {

using Strings = std::vector<std::string>;

const MatchEngine engines[] = {MatchEngine::Chosen, MatchEngine::Single, MatchEngine::Library,
                               MatchEngine::Own, MatchEngine::Small};

const char* engine_name(MatchEngine e) {
    switch (e) {
    case MatchEngine::Chosen: return "chosen";
    case MatchEngine::Single: return "single";
    case MatchEngine::Library: return "library";
    case MatchEngine::Small: return "small";
    default: return "own";
    }
}

// What the per-string path answers for one line.
bool per_string(const Strings& strings, std::string_view line, bool ignore_case, EmptyString empty,
                bool all) {
    if (empty == EmptyString::InEveryLine)
        return grip_test(line, strings, ignore_case ? 3 : 1, all);
    return nongrip_each_string(line, strings, all, ignore_case);
}

// The earliest end of an occurrence of any non-empty string, or npos.
std::size_t earliest_end(const Strings& strings, std::string_view text, bool ignore_case) {
    std::size_t best = std::string_view::npos;
    for (const std::string& s : strings) {
        const std::size_t at = find_text(text, s, ignore_case);
        if (at != text_not_found) best = std::min(best, at + s.size());
    }
    return best;
}

// find_any's answer is the start of an occurrence with the earliest end.
void expect_buffer_search(MultiMatcher& m, const Strings& strings, std::string_view text, bool ignore_case,
                          EmptyString empty, const std::string& what) {
    const std::size_t got = find_any(m, text);
    bool has_empty = false;
    for (const std::string& s : strings) has_empty |= s.empty();
    if (has_empty && empty == EmptyString::InEveryLine) {
        EXPECT_EQ(got, text.empty() ? text_not_found : 0u) << what;
        return;
    }
    const std::size_t end = earliest_end(strings, text, ignore_case);
    if (end == std::string_view::npos) {
        EXPECT_EQ(got, text_not_found) << what;
        return;
    }
    ASSERT_NE(got, text_not_found) << what;
    bool occurrence = false;
    for (const std::string& s : strings)
        occurrence |= !s.empty() && got + s.size() == end &&
                      find_text(text.substr(got, s.size()), s, ignore_case) == 0;
    EXPECT_TRUE(occurrence) << what << " start " << got << " end " << end;
}

// With no string holding a newline, find_line_hits names, in order, a byte
// of an occurrence in each line of the text (as split at its newlines) that
// holds one of the strings, and no other line.
void expect_line_hits(MultiMatcher& m, const Strings& strings, std::string_view text, bool ignore_case,
                      EmptyString empty, const std::string& what) {
    bool has_empty = false;
    for (const std::string& s : strings) {
        if (s.find('\n') != std::string::npos) return;
        has_empty |= s.empty();
    }
    std::vector<std::size_t> expected;  // line starts
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        if (per_string(strings, text.substr(at, end - at), ignore_case, empty, false)) expected.push_back(at);
        at = end;
    }
    std::vector<std::size_t> got;
    for (const uint32_t h : find_line_hits(m, text)) {
        ASSERT_LT(h, text.size()) << what;
        if (!has_empty) {
            EXPECT_NE(text[h], '\n') << what << " hit " << h;
        }
        const std::size_t nl = h == 0 ? std::string_view::npos : text.rfind('\n', h - 1);
        got.push_back(nl == std::string_view::npos ? 0 : nl + 1);
    }
    EXPECT_EQ(got, expected) << what;
}

// Words of small letters, of shortest to longest letters.
Strings random_words(std::mt19937& rng, int count, unsigned shortest, unsigned longest) {
    Strings words;
    for (int i = 0; i < count; ++i) {
        std::string w(shortest + rng() % (longest - shortest + 1), 'a');
        for (char& c : w) c = static_cast<char>('a' + rng() % 26);
        words.push_back(w);
    }
    return words;
}

std::string show(const Strings& strings, std::string_view line) {
    std::string out = "strings:";
    for (const std::string& s : strings) out += " [" + s + "]";
    return out + " line: [" + std::string(line) + "]";
}

// Every engine, both cases, both empty-string rules, any and all.
void expect_same_everywhere(const Strings& strings, const std::vector<std::string>& lines,
                            const std::string& buffer) {
    for (MatchEngine engine : engines)
        for (bool ignore_case : {false, true})
            for (EmptyString empty : {EmptyString::NeverFound, EmptyString::InEveryLine}) {
                MultiMatcherPtr m = build_multi_matcher(strings, {ignore_case, empty, engine});
                const std::string how = std::string(engine_name(engine)) + (ignore_case ? " no-case" : "") +
                                        (empty == EmptyString::InEveryLine ? " grip " : " non-grip ");
                for (const std::string& line : lines) {
                    EXPECT_EQ(holds_any(*m, line), per_string(strings, line, ignore_case, empty, false))
                        << how << "any " << show(strings, line);
                    EXPECT_EQ(holds_all(*m, line), per_string(strings, line, ignore_case, empty, true))
                        << how << "all " << show(strings, line);
                }
                expect_buffer_search(*m, strings, buffer, ignore_case, empty, how + show(strings, buffer));
                expect_line_hits(*m, strings, buffer, ignore_case, empty, how + show(strings, buffer));
            }
}

TEST(MultiMatch, Table) {
    const struct {
        Strings strings;
        std::vector<std::string> lines;
    } cases[] = {
        // Folding joins a-z with A-Z and nothing else: not the bytes above 127.
        {{"foo", "\xe4x"}, {"FOO\n", "\xc4X\n", "\xe4X\n", "xfooy", "f\n", "\n", ""}},
        // A string inside another; strings that overlap in the line.
        {{"abc", "b", "bcd"}, {"abcd\n", "xbx\n", "ab\n", "cd\n", "ABCD\n"}},
        {{"aab", "ab"}, {"aaab\n", "aab\n", "ab\n", "a\n"}},
        // Strings that are the same once folded count once in all-mode.
        {{"abc", "ABC", "abc"}, {"abc\n", "ABC\n", "aBc\n", "ab\n"}},
        // Empty strings: found everywhere by the grip test, nowhere by the
        // non-grip test; an empty line holds nothing.
        {{"", "x"}, {"x\n", "y\n", "\n", ""}},
        {{""}, {"x\n", "\n", ""}},
        {{"", ""}, {"a\n", ""}},
        // A string holding a newline: only at the very end of a line.
        {{"x\n", "yz"}, {"ax\n", "x\ny", "yz\n", "ax", "\n"}},
        {{"a\nb", "c"}, {"a\n", "b\n", "a\nb", "c\n"}},
        // Carriage returns, zero bytes, Ctrl-Z inside lines and strings.
        {{std::string("a\0b", 3), "\r\n", "\x1a"},
         {std::string("xa\0bx\n", 6), "ab\r\n", "a\x1a\n", std::string("a\0\n", 3), "\r"}},
        // Single strings go through every engine too.
        {{"needle"}, {"a needle\n", "NEEDLE\n", "needl\n"}},
        {{}, {"anything\n", ""}},
    };
    for (const auto& c : cases) {
        std::string buffer;
        for (const std::string& line : c.lines) buffer += line;
        expect_same_everywhere(c.strings, c.lines, buffer);
    }
}

// Random sets over a small alphabet where folding, bytes above 127 and the
// line end all matter, with strings cut from other strings and from the lines.
TEST(MultiMatch, RandomSetsAgainstPerStringTests) {
    std::mt19937 rng(19);
    const std::string alphabet = std::string("aAbBzZ\xe4\xc4\n\r\x1a ", 12) + std::string(1, '\0');
    const auto random_text = [&](std::size_t max_len) {
        std::string s(rng() % (max_len + 1), ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 400; ++round) {
        Strings strings;
        const std::size_t count = 1 + rng() % (round % 4 == 0 ? 40 : 6);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned kind = rng() % 10;
            if (kind == 0) strings.push_back("");
            else if (kind < 3 && !strings.empty()) {
                const std::string& from = strings[rng() % strings.size()];
                const std::size_t at = from.empty() ? 0 : rng() % from.size();
                strings.push_back(from.substr(at, 1 + rng() % 4));
            } else strings.push_back(random_text(4));
        }
        std::vector<std::string> lines;
        std::string buffer;
        for (int i = 0; i < 12; ++i) {
            std::string line = random_text(i == 11 ? 300 : 12);
            if (rng() % 3 == 0) {  // plant a string, perhaps in the other case
                std::string s = strings[rng() % strings.size()];
                if (rng() % 2)
                    for (char& c : s) c = is_ascii_letter(c) ? static_cast<char>(c ^ 0x20) : c;
                line.insert(rng() % (line.size() + 1), s);
            }
            if (rng() % 4) line.push_back('\n');
            lines.push_back(line);
            buffer += line;
        }
        expect_same_everywhere(strings, lines, buffer);
        if (HasFailure()) break;
    }
}

// Lines of words as text has them, at every start address from a 64-byte
// boundary, with a few strings (the sets runs give the library): the
// library's vector code must find what our table finds wherever the line
// lies in memory.
TEST(MultiMatch, FewStringsInLongLinesAtEveryStartAddress) {
    std::mt19937 rng(23);
    // Text in small letters; strings in capitals, in small letters, or
    // mixed.
    const auto word = [&](char first) {
        std::string w(3 + rng() % 6, ' ');
        for (char& c : w) c = static_cast<char>((first == '?' ? (rng() % 2 ? 'a' : 'A') : first) + rng() % 26);
        return w;
    };
    alignas(64) static char buffer[1024];
    for (int round = 0; round < 300; ++round) {
        Strings strings;
        const std::size_t count = round % 4 < 2 ? 2 : 2 + rng() % 31;
        const char kind = "aA?"[round % 3];
        for (std::size_t i = 0; i < count; ++i) strings.push_back(word(kind));
        std::string line;
        // Words of text with one of the strings somewhere: a line that
        // holds it once, late, is where a missed one shows.
        const std::size_t length = 60 + rng() % 800;
        std::string again(23, ' ');
        for (char& c : again) c = static_cast<char>('a' + rng() % 26);
        while (line.size() < length) line += (round % 2 ? again : word('a')) + " ";
        line.insert(rng() % line.size(), strings[rng() % count]);
        line += "\n";
        for (const bool ignore_case : {false, true}) {
            MultiMatcherPtr library = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, MatchEngine::Library});
            MultiMatcherPtr own = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, MatchEngine::Own});
            for (std::size_t offset = 0; offset < 64; ++offset) {
                std::memset(buffer, 'q', sizeof buffer);
                std::memcpy(buffer + offset, line.data(), line.size());
                const std::string_view at(buffer + offset, line.size());
                const std::string what = show(strings, line) + " offset " + std::to_string(offset);
                EXPECT_EQ(holds_any(*library, at), holds_any(*own, at)) << what;
                EXPECT_EQ(holds_all(*library, at), holds_all(*own, at)) << what;
                EXPECT_EQ(find_any(*library, at), find_any(*own, at)) << what;
            }
        }
        if (HasFailure()) break;
    }
}

// Many words and long lines: the number of strings or the length of a line
// changes nothing in the answers.
TEST(MultiMatch, ThousandWordsOnLongLines) {
    std::mt19937 rng(1000);
    const Strings words = random_words(rng, 1000, 3, 8);
    std::vector<std::string> lines;
    for (int i = 0; i < 6; ++i) {
        std::string line(20000, 'q');
        for (char& c : line) c = rng() % 7 ? static_cast<char>('a' + rng() % 26) : ' ';
        lines.push_back(line + "\n");
    }
    std::string buffer;
    for (const std::string& line : lines) buffer += line;
    // One line with every word, for all-mode.
    std::string every;
    for (const std::string& w : words) every += w + " ";
    lines.push_back(every + "\n");
    expect_same_everywhere(words, lines, buffer);
    expect_same_everywhere(Strings(words.begin(), words.begin() + 3), lines, buffer);
}

// The string-set library missed about half the occurrences of a string
// holding a run of over 32 of one byte when it shared its set with another
// string: such sets never reach it, even when it is asked for, and every
// engine finds them.
TEST(MultiMatch, StringWithALongRunOfOneByteIsNotMissed) {
    const struct {
        Strings strings;
        bool ignore_case;
        MatchEngine library_engine;  // what a matcher that asks for the library gets
    } cases[] = {
        {{"zz", "abcd" + std::string(40, 'q')}, false, MatchEngine::Own},
        {{"zz", "ab" + std::string(20, 'q') + std::string(20, 'Q')}, true, MatchEngine::Own},
        {{"zz", "ab" + std::string(16, 'q') + std::string(16, 'Q')}, false, MatchEngine::Library},
        {{"zz", "abcd" + std::string(16, 'q')}, false, MatchEngine::Library},
    };
    for (const auto& c : cases) {
        const std::string line = "abc " + c.strings[1] + "'xyz\n";
        expect_same_everywhere(c.strings, {line, "abc\n"}, line + "abc\n" + line);
        EXPECT_EQ(matcher_engine(*build_multi_matcher(c.strings, {c.ignore_case, EmptyString::NeverFound,
                                                                  MatchEngine::Library})),
                  c.library_engine)
            << c.strings[1];
    }
}

// Lines listed four stretches at a time: texts of many lines, where a
// stretch's last lines run on alone, lines hold a string at their first or
// last byte, and a text ends without its newline.
TEST(MultiMatch, LineHitsOfManyLinesAgainstLineByLine) {
    std::mt19937 rng(4);
    const Strings words = random_words(rng, 300, 2, 6);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        const std::size_t lines = 1 + rng() % 400;
        for (std::size_t i = 0; i < lines; ++i) {
            std::string line(rng() % (round % 5 == 0 ? 200 : 30), 'x');
            for (char& c : line) c = rng() % 6 ? static_cast<char>('a' + rng() % 26) : ' ';
            if (rng() % 4 == 0) {
                const std::string& w = words[rng() % words.size()];
                if (rng() % 2) line.insert(0, w);
                else line += w;
            }
            text += line + (i + 1 < lines || rng() % 2 ? "\n" : "");
        }
        const std::size_t count = round % 2 ? words.size() : 2 + rng() % 10;
        const Strings strings(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(count));
        for (MatchEngine engine : engines)
            for (bool ignore_case : {false, true}) {
                MultiMatcherPtr m = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, engine});
                expect_line_hits(*m, strings, text, ignore_case, EmptyString::NeverFound,
                                 std::string(engine_name(engine)) + " round " + std::to_string(round));
                EXPECT_TRUE(find_line_hits(*m, std::string_view()).empty());  // no text, not even its address
            }
        if (HasFailure()) break;
    }
}

// The small-set search finds occurrences by their starts; find_any's answer
// is by the earliest end: a shorter string inside a longer one found first
// ends earlier, and of two ending at once the longer (earlier) one is given,
// as our table gives it.
TEST(MultiMatch, SmallSetGivesTheEarliestEndAsOurTable) {
    const struct {
        Strings strings;
        std::string text;
        std::size_t at;
    } cases[] = {
        {{"abcdef", "cd"}, "xxabcdefxx", 4},
        {{"abcdef", "cd", "bcde"}, "xxabcdefxx", 4},
        {{"abc", "bc"}, "xabcx", 1},
        {{"abcdefghij", "cdefghi", "efg"}, "abcdefghij", 4},
        {{"abcd", "bcdx"}, "abcdx", 0},
        {{"aaaa", "aa"}, "aaaaaa", 0},
    };
    for (const auto& c : cases)
        for (bool ignore_case : {false, true})
            for (MatchEngine engine : {MatchEngine::Small, MatchEngine::Own}) {
                MultiMatcherPtr m = build_multi_matcher(c.strings, {ignore_case, EmptyString::NeverFound, engine});
                EXPECT_EQ(find_any(*m, c.text), c.at) << engine_name(engine) << " " << show(c.strings, c.text);
            }
}

// Random sets of 2 to 64 strings over a small alphabet: the small set's
// every answer is our table's, to the byte (find_any and the line list give
// places, not only yes or no).
TEST(MultiMatch, SmallSetAnswersAsOurTableOnRandomSets) {
    std::mt19937 rng(2064);
    const std::string alphabet = std::string("abAB\xe4\xc4\n x", 8);
    const auto random_text = [&](std::size_t len) {
        std::string s(len, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (std::size_t count = 2; count <= 64; ++count)
        for (bool ignore_case : {false, true}) {
            Strings strings;
            for (std::size_t i = 0; i < count; ++i) strings.push_back(random_text(1 + rng() % (i % 3 ? 6 : 2)));
            const std::string text = random_text(300 + rng() % 300);
            MultiMatcherPtr small = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, MatchEngine::Small});
            MultiMatcherPtr own = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, MatchEngine::Own});
            const std::string what = show(strings, text) + (ignore_case ? " no-case" : "");
            for (std::size_t from = 0; from < text.size(); from += 1 + rng() % 7) {
                const std::string_view rest = std::string_view(text).substr(from);
                ASSERT_EQ(find_any(*small, rest), find_any(*own, rest)) << what << " from " << from;
                ASSERT_EQ(holds_any(*small, rest), holds_any(*own, rest)) << what << " from " << from;
                ASSERT_EQ(holds_all(*small, rest), holds_all(*own, rest)) << what << " from " << from;
            }
            expect_line_hits(*small, strings, text, ignore_case, EmptyString::NeverFound, what);
        }
}

TEST(MultiMatch, RunsChooseTheSingleSearchForOneOursForMore) {
    EXPECT_EQ(matcher_engine(*build_multi_matcher({"a", "A"}, {true})), MatchEngine::Single);
    EXPECT_EQ(matcher_engine(*build_multi_matcher({"a", "", "a"}, {})), MatchEngine::Single);
    // The small set for 2 to 16 strings (counted once with case ignored)
    // where the processor has its vector code, our table for more.
    const MatchEngine small = small_set_has_vectors() ? MatchEngine::Small : MatchEngine::Own;
    EXPECT_EQ(matcher_engine(*build_multi_matcher({"a", "b"}, {})), small);
    EXPECT_EQ(matcher_engine(*build_multi_matcher({"a", "b"}, {false, EmptyString::NeverFound, MatchEngine::Chosen, false})),
              MatchEngine::Own);
    Strings seventeen;
    for (int k = 0; k < 17; ++k) seventeen.push_back("w" + std::to_string(k));
    EXPECT_EQ(matcher_engine(*build_multi_matcher(seventeen, {})), MatchEngine::Own);
    seventeen.back() = "W16";
    seventeen.push_back("w16");
    EXPECT_EQ(matcher_engine(*build_multi_matcher(seventeen, {})), MatchEngine::Own);
    EXPECT_EQ(matcher_engine(*build_multi_matcher(seventeen, {true})), MatchEngine::Own);
    seventeen.erase(seventeen.begin());
    EXPECT_EQ(matcher_engine(*build_multi_matcher(seventeen, {true})), small);
    EXPECT_EQ(buffer_search_engine(*build_multi_matcher(seventeen, {true})), small);
    // The library is a build and test dependency: a matcher that quietly
    // went without it would compare our own table with itself, so this is
    // where it shows.
    EXPECT_EQ(matcher_engine(*build_multi_matcher({"a", "b"}, {false, EmptyString::NeverFound, MatchEngine::Library})),
              MatchEngine::Library);
}

// Without the small set, the buffer search of a run moves to the library
// after a few megabytes searched, with up to 7 strings (counted once with
// case ignored), and answers as before; with it, the library is never
// loaded.
TEST(MultiMatch, RunsSearchBuffersWithTheLibraryAfterAFewMegabytes) {
    const std::string text = std::string(5 * 1024 * 1024, 'x') + "w1\n";
    const std::string chunk = text.substr(0, 128 * 1024);
    const struct {
        std::size_t count;
        bool ignore_case;
        MatchEngine after;
    } cases[] = {{2, false, MatchEngine::Library},
                 {7, false, MatchEngine::Library},
                 {8, false, MatchEngine::Own},
                 {8, true, MatchEngine::Library}};  // W6 and w6 are one
    for (const auto& c : cases) {
        Strings strings;
        for (std::size_t k = 0; k < c.count; ++k) strings.push_back("w" + std::to_string(k));
        if (c.ignore_case) strings.back() = "W6";
        MultiMatcherPtr m = build_multi_matcher(strings, {c.ignore_case, EmptyString::NeverFound, MatchEngine::Chosen, false});
        EXPECT_EQ(buffer_search_engine(*m), MatchEngine::Own);
        // Searched a buffer at a time, as the fast path does.
        std::size_t buffers = 0;
        while (buffer_search_engine(*m) == MatchEngine::Own && buffers < 64) {
            EXPECT_EQ(find_any(*m, chunk), text_not_found);
            ++buffers;
        }
        EXPECT_EQ(buffer_search_engine(*m), c.after) << c.count << " strings";
        if (c.after == MatchEngine::Library) {
            EXPECT_EQ(buffers, 32u) << "4 MB in buffers of 128 KB";
        }
        EXPECT_EQ(matcher_engine(*m), MatchEngine::Own);
        EXPECT_EQ(find_any(*m, text), text.size() - 3);
        EXPECT_TRUE(holds_any(*m, "aw1b"));

        // Told of a large text before it comes, it moves at once; a small
        // one changes nothing.
        MultiMatcherPtr told = build_multi_matcher(strings, {c.ignore_case, EmptyString::NeverFound, MatchEngine::Chosen, false});
        expect_text(*told, 1024 * 1024);
        EXPECT_EQ(buffer_search_engine(*told), MatchEngine::Own);
        expect_text(*told, text.size());
        EXPECT_EQ(buffer_search_engine(*told), c.after) << c.count << " strings, told";
        EXPECT_EQ(find_any(*told, text), text.size() - 3);

        // The small set stays: loading the library would not pay.
        MultiMatcherPtr small = build_multi_matcher(strings, {c.ignore_case});
        const MatchEngine first = buffer_search_engine(*small);
        for (int k = 0; k < 40; ++k) EXPECT_EQ(find_any(*small, chunk), text_not_found);
        expect_text(*small, text.size());
        EXPECT_EQ(buffer_search_engine(*small), first);
        EXPECT_EQ(find_any(*small, text), text.size() - 3);
    }
}

// A packaged string-set library (Vectorscan 5.4.9) missed "NEEDLE" in a
// line of letters at some start addresses of the line on a processor with
// AVX-512: every engine finds it at every one.
TEST(MultiMatch, EveryEngineFindsStringsAtEveryStartAddress) {
    const std::string line =
        "qxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt "
        "hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt "
        "hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgNEEDLEpwckt hqxdmu\n";
    for (const MatchEngine engine : engines)
        for (const bool ignore_case : {false, true}) {
            MultiMatcherPtr m = build_multi_matcher({"NEEDLE", "OTHER"}, {ignore_case, EmptyString::NeverFound, engine});
            alignas(64) static char buffer[512];
            for (std::size_t offset = 0; offset < 64; ++offset) {
                std::memset(buffer, 'z', sizeof buffer);
                std::memcpy(buffer + offset, line.data(), line.size());
                const std::string_view at(buffer + offset, line.size());
                EXPECT_TRUE(holds_any(*m, at)) << engine_name(engine) << " offset " << offset;
                EXPECT_EQ(find_any(*m, at), line.find("NEEDLE")) << engine_name(engine) << " offset " << offset;
            }
        }
}

}  // namespace

namespace {

// The library's scans fail while it lives (the library's own errors, forced).
struct FailingLibraryScans {
    FailingLibraryScans() { fail_literal_scans(true); }
    ~FailingLibraryScans() { fail_literal_scans(false); }
};

}  // namespace

// A scan that the library gives up on is no answer: the matcher searches
// with our own table from then on, with the same answers, whether it asked
// for the library or moved its buffer search there after a few megabytes.
TEST(MultiMatch, LibraryScanErrorFallsBackToOurOwnTable) {
    const Strings strings = {"ERROR", "warn", "x y"};
    const std::vector<std::string> lines = {"an ERROR here\n", "nothing\n", "warn x y ERROR\n", "x  y\n"};
    std::string buffer;
    for (int i = 0; i < 50; ++i) buffer += "filler line " + std::to_string(i) + "\n";
    buffer += "the warn line\nlast\n";
    FailingLibraryScans failing;

    for (bool ignore_case : {false, true}) {
        MultiMatcherPtr lib = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, MatchEngine::Library});
        ASSERT_EQ(matcher_engine(*lib), MatchEngine::Library);
        for (const std::string& line : lines) {
            EXPECT_EQ(holds_any(*lib, line), per_string(strings, line, ignore_case, EmptyString::NeverFound, false))
                << line;
            EXPECT_EQ(holds_all(*lib, line), per_string(strings, line, ignore_case, EmptyString::NeverFound, true))
                << line;
        }
        EXPECT_EQ(matcher_engine(*lib), MatchEngine::Own);
        expect_buffer_search(*lib, strings, buffer, ignore_case, EmptyString::NeverFound, "library");

        // A buffer search that moved to the library: the scan that fails is
        // searched again by our table, and the library is not tried again.
        MultiMatcherPtr run = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, MatchEngine::Chosen, false});
        expect_text(*run, 8 * 1024 * 1024);
        ASSERT_EQ(buffer_search_engine(*run), MatchEngine::Library);
        expect_buffer_search(*run, strings, buffer, ignore_case, EmptyString::NeverFound, "run");
        EXPECT_EQ(buffer_search_engine(*run), MatchEngine::Own);
        MultiMatcherPtr listing = build_multi_matcher(strings, {ignore_case, EmptyString::NeverFound, MatchEngine::Chosen, false});
        expect_text(*listing, 8 * 1024 * 1024);
        expect_line_hits(*listing, strings, buffer, ignore_case, EmptyString::NeverFound, "line hits");
    }
}
