/*
 * Turns the leading option strings of an argument list into nodes, one per occurrence of a letter,
 * in command-line order, and answers a run's lookups over them. count_option_strings fixes how
 * many arguments are option strings, and build_option_list makes nodes from just those.
 * merge_code_runs folds '/' numbers into the neighbouring texts as characters. build_ranges turns
 * on and off letters into ascending ranges for range_test.
 */
#include "options/option_store.h"

#include <algorithm>
#include <cstring>

namespace {
// A zero character never matches, though strchr would find the terminator; a null set matches
// nothing.
bool in_set(const char* set, char c) { return c != 0 && set && std::strchr(set, c) != nullptr; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// The value wraps in unsigned 16 bits: "70000" gives 4464, the remainder modulo 65536. A lone "-"
// consumes one character and gives 0.
int16_t parse_number16(const char* s, std::size_t& consumed) {
    std::size_t i = 0;
    bool negative = false;
    if (s[0] == '-') { negative = true; i = 1; }
    uint16_t value = 0;
    while (is_digit(s[i])) {
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(s[i] - '0'));
        ++i;
    }
    consumed = i;
    // Negating modulo 65536 turns 5 into 65531, which reads back as -5.
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

// Counts arguments from entry 1 while each starts with '-' and holds only option letters before
// any String letter. An empty, dashless or unknown-letter argument stops the count; an argument
// holding a Last letter is counted and then stops it.
std::size_t count_option_strings(const ArgList& args) {
    std::size_t count = 0;
    for (std::size_t a = 1; a < args.size(); ++a) {
        const std::string& s = args[a];
        if (s.empty() || s[0] != '-') break;
        bool plain = false;
        bool at_seen = false;
        for (std::size_t i = 1; i < s.size(); ++i) {
            const OptionKind kind = option_kind(s[i]);
            if (kind == OptionKind::String) break;  // the rest is its value
            if (kind == OptionKind::None) {
                plain = true;
                break;
            }
            if (kind == OptionKind::Last) at_seen = true;
            // The optional '-' and the digits belong to the Number letter; with n a Number letter,
            // "-n-12y" reads y next, since i is set one short of it.
            if (kind == OptionKind::Number) {
                std::size_t j = i + 1;
                if (j < s.size() && s[j] == '-') ++j;
                while (j < s.size() && is_digit(s[j])) ++j;
                i = j - 1;
            }
        }
        if (plain) break;
        ++count;
        if (at_seen) break;
    }
    return count;
}

// Only characters before the first String-kind one are searched, so a letter inside a value, or
// the String letter itself, is never found.
bool has_option_letter(std::size_t option_count, const ArgList& args, char letter) {
    for (std::size_t a = 1; a <= option_count && a < args.size(); ++a) {
        const std::string& s = args[a];
        std::size_t end = 0;
        while (end < s.size() && option_kind(s[end]) != OptionKind::String) ++end;
        for (std::size_t i = 1; i < end; ++i)
            if (s[i] == letter) return true;
    }
    return false;
}

// A letter in `strings` takes the rest of its argument as text, and a letter in `numbers` takes
// the signed number after it. Any other String-kind letter ends the argument with no node.
OptList build_option_list(const ArgList& args, std::size_t option_count, const char* strings,
                          const char* numbers) {
    OptList list;
    if ((!strings || !*strings) && (!numbers || !*numbers)) return list;
    std::size_t limit = std::min(option_count + 1, args.size());
    for (std::size_t a = 1; a < limit; ++a) {
        const std::string& s = args[a];
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (in_set(strings, c)) {
                OptNode n;
                n.letter = c;
                n.text = s.substr(i + 1);
                n.has_text = true;
                list.push_back(std::move(n));
                break;
            }
            if (in_set(numbers, c)) {
                OptNode n;
                n.letter = c;
                // The '+' gives 0 and is not consumed, so it is scanned next as a letter.
                if (i + 1 < s.size() && s[i + 1] == '+') {
                    n.number = 0;
                } else {
                    std::size_t used = 0;
                    n.number = parse_number16(s.c_str() + i + 1, used);
                    i += used;
                }
                list.push_back(std::move(n));
                continue;
            }
            if (option_kind(c) == OptionKind::String) break;  // a stop letter
        }
    }
    return list;
}

// Each maximal run of textless nodes becomes characters, one per positive number, taken by its low
// byte. When the next node has the previous node's letter, the characters and the next text join
// the previous node and the next node is dropped; otherwise they go before the next text. '/'
// numbers 72 and 105 between s nodes "a" and "b" leave one s node "aHib".
void merge_code_runs(OptList& list) {
    OptList out;
    out.reserve(list.size());
    std::size_t i = 0;
    while (i < list.size()) {
        if (list[i].has_text) {
            out.push_back(std::move(list[i]));
            ++i;
            continue;
        }
        // A maximal run of nodes without text.
        std::string chars;
        bool cut = false;
        while (i < list.size() && !list[i].has_text) {
            int n = list[i].number;
            if (n > 0 && !cut) {
                char code = static_cast<char>(n & 0xff);
                if (code == 0) cut = true;  // a zero byte ends the value there
                else chars.push_back(code);
            }
            ++i;
        }
        OptNode* prev = out.empty() ? nullptr : &out.back();
        if (i < list.size()) {
            OptNode& next = list[i];
            // A zero byte ends the value: what follows it is not part of it.
            if (prev && prev->letter == next.letter) {
                prev->text += chars;
                if (!cut) prev->text += next.text;
                ++i;
            } else {
                next.text = cut ? chars : chars + next.text;
            }
        } else if (prev) {
            prev->text += chars;
        }
    }
    list = std::move(out);
}

// Empty pieces between separators are kept, but a final separator or an empty text adds none:
// "a,,b," cut at ',' gives "a", "", "b".
OptList split_to_list(const std::string& text, char separator, char letter) {
    OptList list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t cut = text.find(separator, start);
        OptNode n;
        n.letter = letter;
        n.has_text = true;
        if (cut == std::string::npos) {
            n.text = text.substr(start);
            list.push_back(std::move(n));
            break;
        }
        n.text = text.substr(start, cut - start);
        list.push_back(std::move(n));
        start = cut + 1;
    }
    return list;
}

OptionLists build_option_lists(const ArgList& args) {
    OptionLists lists;
    std::size_t count = count_option_strings(args);
    lists.strings = build_option_list(args, count, string_letters, "/");
    merge_code_runs(lists.strings);
    lists.numbers = build_option_list(args, count, "", number_letters);
    // Flags go through the number path, so digits after a flag letter become its number instead of
    // being read as letters.
    lists.flags = build_option_list(args, count, "", flag_letters);
    for (std::size_t a = count + 1; a < args.size(); ++a) lists.plain.push_back(args[a]);
    return lists;
}

OptList select_letters(const OptList& list, const char* letters) {
    OptList out;
    for (const OptNode& n : list)
        if (in_set(letters, n.letter)) out.push_back(n);
    return out;
}

OptList select_letter(const OptList& list, char letter) {
    OptList out;
    for (const OptNode& n : list)
        if (n.letter == letter && letter != 0) out.push_back(n);
    return out;
}

// Kept nodes are copies numbered 0 for p and 1 for q; when p equals q, they get 0.
OptList select_pair(const OptList& list, char letter, int p, int q) {
    OptList out;
    for (const OptNode& n : list) {
        if (n.letter != letter) continue;
        if (n.number == p || n.number == q) {
            OptNode c = n;
            c.number = (n.number == p) ? 0 : 1;
            out.push_back(std::move(c));
        }
    }
    return out;
}

int extreme_number(const OptList& list, bool want_largest) {
    if (list.empty()) return 0;
    int best = list.front().number;
    for (const OptNode& n : list)
        best = want_largest ? std::max<int>(best, n.number) : std::min<int>(best, n.number);
    return best;
}

std::string join_texts(const OptList& list) {
    std::string out;
    for (const OptNode& n : list) out += n.text;
    return out;
}

bool has_letter(const OptList& list, char letter) {
    for (const OptNode& n : list)
        if (n.letter == letter) return true;
    return false;
}

int first_number(const OptList& list, char letter, int fallback) {
    for (const OptNode& n : list)
        if (n.letter == letter) return n.number;
    return fallback;
}

bool has_letter_number(const OptList& list, char letter, int number) {
    for (const OptNode& n : list)
        if (n.letter == letter && n.number == number) return true;
    return false;
}

std::vector<std::string> texts_of(const OptList& list, char letter) {
    std::vector<std::string> out;
    for (const OptNode& n : list)
        if (n.letter == letter) out.push_back(n.text);
    return out;
}

// A text "//N" with N from 1 to the shorthand count takes the text of entry N, counted from 1.
// Characters after the digits are ignored, so "//2x" takes entry 2; other texts stay as they are.
bool expand_shorthand(OptList& list, const OptList& shorthand) {
    bool replaced = false;
    for (OptNode& n : list) {
        if (n.text.size() < 2 || n.text[0] != '/' || n.text[1] != '/') continue;
        std::size_t used = 0;
        int k = parse_number16(n.text.c_str() + 2, used);
        if (k > 0 && static_cast<std::size_t>(k) <= shorthand.size()) {
            n.text = shorthand[static_cast<std::size_t>(k) - 1].text;
            replaced = true;
        }
    }
    return replaced;
}

// A text starting with "//" is replaced by nodes for the rest of it, cut at `separator`; they keep
// the letter but get number 0, and "//" alone leaves no node.
bool split_double_slash(OptList& list, char separator) {
    bool split = false;
    OptList out;
    for (OptNode& n : list) {
        if (n.text.size() >= 2 && n.text[0] == '/' && n.text[1] == '/') {
            split = true;
            OptList pieces = split_to_list(n.text.substr(2), separator, n.letter);
            for (OptNode& p : pieces) out.push_back(std::move(p));
            continue;
        }
        out.push_back(std::move(n));
    }
    list = std::move(out);
    return split;
}

namespace {
Range range_of(int first, int last) { return {static_cast<int16_t>(first), static_cast<int16_t>(last)}; }
}  // namespace

// Only positive numbers count. A range runs from an on number to the first off not below it, and
// the next range starts at the first on not below that off. With no on, the first range starts at
// 1, and an off before the first on adds a range from 1. ons 3, 10 and offs 5, 7 give (3,5) and
// (10, no end).
RangeList build_ranges(const OptList& list, char on, char off, bool as_off_positions) {
    std::vector<int> ons, offs;
    for (const OptNode& n : list) {
        if (n.number <= 0) continue;
        if (n.letter == on) ons.push_back(n.number);
        else if (n.letter == off) offs.push_back(n.number);
    }
    std::sort(ons.begin(), ons.end());
    std::sort(offs.begin(), offs.end());
    RangeList ranges;
    if (ons.empty() && offs.empty()) return ranges;

    std::size_t on_i = 0, off_i = 0;
    int s = 1;
    if (!ons.empty()) s = ons[on_i++];
    for (;;) {
        while (off_i < offs.size() && offs[off_i] < s) ++off_i;
        if (off_i == offs.size()) {
            if (s != 1) ranges.push_back(range_of(s, -1));
            break;
        }
        int e = offs[off_i++];
        ranges.push_back(range_of(s, e));
        while (on_i < ons.size() && ons[on_i] < e) ++on_i;
        if (on_i == ons.size()) break;
        s = ons[on_i++];
    }
    if (!ons.empty() && !offs.empty() && ons.front() > offs.front())
        ranges.insert(ranges.begin(), range_of(1, offs.front()));

    if (!as_off_positions) return ranges;

    // Complement, as 0-based positions.
    RangeList offr;
    // The complement lists 0-based off positions before, between and after the 1-based ranges: the
    // example above gives (0,1) and (5,8).
    if (!ranges.empty() && ranges.front().first > 1)
        offr.push_back(range_of(0, ranges.front().first - 2));
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const Range& r = ranges[i];
        if (r.last < 0) break;
        if (i + 1 < ranges.size()) {
            // A gap that covers nothing is left out: a repeated range that
            // starts at 1 would give it the last -1, which means "no end".
            if (ranges[i + 1].first - 2 >= r.last)
                offr.push_back(range_of(r.last, ranges[i + 1].first - 2));
        } else {
            offr.push_back(range_of(r.last, -1));
        }
    }
    return offr;
}

// Returns 0 when n lies in a range, 2 when it is past the last range's end, and otherwise 1, as
// for an empty list or a negative n. With (3,5) alone, 4 gives 0, 7 gives 2 and 1 gives 1.
int range_test(const RangeList& ranges, int n) {
    if (ranges.empty() || n < 0) return 1;
    for (const Range& r : ranges)
        if (r.first <= n && (r.last < 0 || n <= r.last)) return 0;
    const Range& last = ranges.back();
    if (last.last >= 0 && n > last.last) return 2;
    return 1;
}
