#include "text/string_automaton.h"

#include <algorithm>
#include <cstring>

#include "text/compare.h"

namespace {

// Byte classes in the order bytes first appear in the strings; a letter's
// other case joins it. The newline gets a class of its own when no string
// holds one (with 256 classes it is already alone in class 0). Returns
// whether a string holds a newline.
bool assign_byte_classes(StringAutomaton& a, const std::vector<std::string_view>& strings, bool ignore_case) {
    for (std::string_view s : strings)
        for (char ch : s) {
            const unsigned char b = static_cast<unsigned char>(ignore_case ? fold_char(ch) : ch);
            if (a.byte_class[b] == 0) a.byte_class[b] = static_cast<uint8_t>(a.classes++);
        }
    if (ignore_case)
        for (int c = 'a'; c <= 'z'; ++c) a.byte_class[c] = a.byte_class[c - 32];
    const bool newline_in_strings = a.byte_class[static_cast<unsigned char>('\n')] != 0;
    if (!newline_in_strings && a.classes < 256) a.byte_class[static_cast<unsigned char>('\n')] = static_cast<uint8_t>(a.classes++);
    return newline_in_strings;
}

// The trie of the strings, states by index, k classes a row; 0 in `go` is
// "no edge" (the root is nobody's child).
struct Trie {
    std::vector<uint32_t> go;
    std::vector<int32_t> word;  // the string that ends at a state, or -1
    std::vector<uint32_t> depth;
};

Trie build_trie(const StringAutomaton& a, const std::vector<std::string_view>& strings, uint32_t k) {
    Trie t{std::vector<uint32_t>(k, 0), std::vector<int32_t>(1, -1), std::vector<uint32_t>(1, 0)};
    for (std::size_t id = 0; id < strings.size(); ++id) {
        uint32_t s = 0;
        for (char ch : strings[id]) {
            const uint32_t c = a.byte_class[static_cast<unsigned char>(ch)];
            if (t.go[s * k + c] == 0) {
                const uint32_t n = static_cast<uint32_t>(t.word.size());
                t.go.resize(t.go.size() + k, 0);
                t.word.push_back(-1);
                t.depth.push_back(t.depth[s] + 1);
                t.go[s * k + c] = n;
            }
            s = t.go[s * k + c];
        }
        t.word[s] = static_cast<int32_t>(id);
    }
    return t;
}

// Per state of the trie, found breadth first: the next shorter state whose
// string ends there (`more`), the length of the longest string ending there,
// and whether any does; `order` is the breadth-first order.
struct Links {
    std::vector<uint32_t> fail, more, end_length, order;
    std::vector<char> matches;
};

// Completes the trie's `go` into the full transition table through the
// failure links.
Links link_trie(Trie& t, uint32_t k) {
    const std::size_t states = t.word.size();
    Links l{std::vector<uint32_t>(states, 0), std::vector<uint32_t>(states, 0),
            std::vector<uint32_t>(states, 0), {}, std::vector<char>(states, 0)};
    l.order.reserve(states);
    l.order.push_back(0);
    for (std::size_t q = 0; q < l.order.size(); ++q) {
        const uint32_t s = l.order[q];
        for (uint32_t c = 0; c < k; ++c) {
            const uint32_t n = t.go[s * k + c];
            if (n == 0) {
                t.go[s * k + c] = s == 0 ? 0 : t.go[l.fail[s] * k + c];
                continue;
            }
            const uint32_t f = s == 0 ? 0 : t.go[l.fail[s] * k + c];
            l.fail[n] = f;
            l.more[n] = t.word[f] >= 0 ? f : l.more[f];
            l.matches[n] = t.word[n] >= 0 || l.matches[f];
            l.end_length[n] = t.word[n] >= 0 ? t.depth[n] : l.end_length[f];
            l.order.push_back(n);
        }
    }
    return l;
}

// The table as the scans read it. Renumbered: states without a match first
// (the root stays 0), then the rest-of-line state when there is one, then
// the rest, so that one comparison with `first_match` tells a match.
void lay_out_table(StringAutomaton& a, const Trie& t, const Links& l, bool newline_in_strings) {
    const uint32_t k = a.classes;
    const uint32_t newline = a.byte_class[static_cast<unsigned char>('\n')];
    const std::size_t states = t.word.size();
    std::vector<uint32_t> renumber(states);
    uint32_t next_index = 0;
    for (uint32_t s : l.order)
        if (!l.matches[s]) renumber[s] = next_index++;
    const uint32_t rest = newline_in_strings ? 0 : next_index++;
    a.first_match = next_index * k;
    for (uint32_t s : l.order)
        if (l.matches[s]) renumber[s] = next_index++;

    const std::size_t rows = next_index;
    a.next.assign(rows * k, 0);
    a.end_length.assign(rows, 0);
    a.word.assign(rows, -1);
    a.more.assign(rows, 0);
    if (rest != 0) {
        a.rest_of_line = rest * k;
        for (uint32_t c = 0; c < k; ++c) a.next[rest * k + c] = c == newline ? 0 : rest * k;
    }
    for (uint32_t s = 0; s < states; ++s) {
        const uint32_t r = renumber[s];
        for (uint32_t c = 0; c < k; ++c) a.next[r * k + c] = renumber[t.go[s * k + c]] * k;
        a.end_length[r] = l.end_length[s];
        a.word[r] = t.word[s];
        a.more[r] = renumber[l.more[s]];
    }
}

}  // namespace

StringAutomaton build_automaton(const std::vector<std::string_view>& strings, bool ignore_case) {
    StringAutomaton a;
    const bool newline_in_strings = assign_byte_classes(a, strings, ignore_case);
    Trie trie = build_trie(a, strings, a.classes);
    const Links links = link_trie(trie, a.classes);
    lay_out_table(a, trie, links, newline_in_strings);
    return a;
}

namespace {

// Ends a lane: the bytes of [p, end) from state s, one at a time; returns
// the new end of its hits.
uint32_t* finish_lane(const StringAutomaton& a, const unsigned char* base, const unsigned char* p,
                      const unsigned char* end, uint32_t s, uint32_t* out) {
    const uint32_t* next = a.next.data();
    for (; p < end; ++p) {
        s = next[s + a.byte_class[*p]];
        if (s >= a.first_match) {
            *out++ = static_cast<uint32_t>(p - base);
            s = a.rest_of_line;
        }
    }
    return out;
}

}  // namespace

void scan_line_hits(const StringAutomaton& a, std::string_view text, std::vector<uint32_t>& hits) {
    // A step of the table waits for the step before it, so one scan runs at
    // the latency of a load per byte. Four stretches of whole lines, each
    // from state 0 at a line start, are scanned side by side instead: the
    // processor overlaps their look-ups.
    constexpr int lanes = 4;
    if (text.empty()) return;  // its data may be null
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const unsigned char* from[lanes + 1];
    from[0] = base;
    from[lanes] = base + n;
    for (int l = 1; l < lanes; ++l) {
        const unsigned char* mid = std::max(base + n * l / lanes, from[l - 1]);
        const void* nl = std::memchr(mid, '\n', static_cast<std::size_t>(base + n - mid));
        from[l] = nl ? static_cast<const unsigned char*>(nl) + 1 : base + n;
    }
    std::size_t steps = n;
    for (int l = 0; l < lanes; ++l) steps = std::min(steps, static_cast<std::size_t>(from[l + 1] - from[l]));

    // A line that holds a string has a byte besides its newline, so a lane
    // of L bytes has at most L / 2 + 1 hits: each lane gets that much room
    // of `hits`, and the lanes are joined up at the end.
    const std::size_t at = hits.size();
    hits.resize(at + n / 2 + lanes);
    uint32_t* out[lanes];
    uint32_t* room[lanes];
    for (int l = 0; l < lanes; ++l)
        room[l] = out[l] = hits.data() + at + static_cast<std::size_t>(from[l] - base) / 2 + l;

    const uint32_t* next = a.next.data();
    const uint8_t* cls = a.byte_class;
    const uint32_t bound = a.first_match, rest = a.rest_of_line;
    const unsigned char *p0 = from[0], *p1 = from[1], *p2 = from[2], *p3 = from[3];
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    uint32_t *o0 = out[0], *o1 = out[1], *o2 = out[2], *o3 = out[3];
    for (std::size_t i = 0; i < steps; ++i) {
        s0 = next[s0 + cls[p0[i]]];
        s1 = next[s1 + cls[p1[i]]];
        s2 = next[s2 + cls[p2[i]]];
        s3 = next[s3 + cls[p3[i]]];
        if (s0 >= bound) [[unlikely]] {
            *o0++ = static_cast<uint32_t>(p0 + i - base);
            s0 = rest;
        }
        if (s1 >= bound) [[unlikely]] {
            *o1++ = static_cast<uint32_t>(p1 + i - base);
            s1 = rest;
        }
        if (s2 >= bound) [[unlikely]] {
            *o2++ = static_cast<uint32_t>(p2 + i - base);
            s2 = rest;
        }
        if (s3 >= bound) [[unlikely]] {
            *o3++ = static_cast<uint32_t>(p3 + i - base);
            s3 = rest;
        }
    }
    out[0] = finish_lane(a, base, from[0] + steps, from[1], s0, o0);
    out[1] = finish_lane(a, base, from[1] + steps, from[2], s1, o1);
    out[2] = finish_lane(a, base, from[2] + steps, from[3], s2, o2);
    out[3] = finish_lane(a, base, from[3] + steps, from[4], s3, o3);
    uint32_t* end = out[0];
    for (int l = 1; l < lanes; ++l) end = std::copy(room[l], out[l], end);
    hits.resize(static_cast<std::size_t>(end - hits.data()));
}
