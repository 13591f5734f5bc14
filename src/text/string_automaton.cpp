#include "text/string_automaton.h"

#include "text/compare.h"

StringAutomaton build_automaton(const std::vector<std::string_view>& strings, bool ignore_case) {
    StringAutomaton a;
    // Classes in the order bytes first appear; a letter's other case joins it.
    for (std::string_view s : strings)
        for (char ch : s) {
            const unsigned char b = static_cast<unsigned char>(ignore_case ? fold_char(ch) : ch);
            if (a.byte_class[b] == 0) a.byte_class[b] = static_cast<uint8_t>(a.classes++);
        }
    if (ignore_case)
        for (int c = 'a'; c <= 'z'; ++c) a.byte_class[c] = a.byte_class[c - 32];
    const uint32_t k = a.classes;

    // The trie, states by index; 0 in `go` is "no edge" (the root is nobody's child).
    std::vector<uint32_t> go(k, 0);
    std::vector<int32_t> word(1, -1);
    std::vector<uint32_t> depth(1, 0);
    for (std::size_t id = 0; id < strings.size(); ++id) {
        uint32_t s = 0;
        for (char ch : strings[id]) {
            const uint32_t c = a.byte_class[static_cast<unsigned char>(ch)];
            if (go[s * k + c] == 0) {
                const uint32_t t = static_cast<uint32_t>(word.size());
                go.resize(go.size() + k, 0);
                word.push_back(-1);
                depth.push_back(depth[s] + 1);
                go[s * k + c] = t;
            }
            s = go[s * k + c];
        }
        word[s] = static_cast<int32_t>(id);
    }
    const std::size_t states = word.size();

    // Breadth first: failure links, the full transition table, and for every
    // state the strings that end there.
    std::vector<uint32_t> fail(states, 0), more(states, 0), end_length(states, 0), order;
    std::vector<char> matches(states, 0);
    order.reserve(states);
    order.push_back(0);
    for (std::size_t q = 0; q < order.size(); ++q) {
        const uint32_t s = order[q];
        for (uint32_t c = 0; c < k; ++c) {
            const uint32_t t = go[s * k + c];
            if (t == 0) {
                go[s * k + c] = s == 0 ? 0 : go[fail[s] * k + c];
                continue;
            }
            const uint32_t f = s == 0 ? 0 : go[fail[s] * k + c];
            fail[t] = f;
            more[t] = word[f] >= 0 ? f : more[f];
            matches[t] = word[t] >= 0 || matches[f];
            end_length[t] = word[t] >= 0 ? depth[t] : end_length[f];
            order.push_back(t);
        }
    }

    // Renumber: states without a match first (the root stays 0), then the rest.
    std::vector<uint32_t> renumber(states);
    uint32_t next_index = 0;
    for (uint32_t s : order)
        if (!matches[s]) renumber[s] = next_index++;
    a.first_match = next_index * k;
    for (uint32_t s : order)
        if (matches[s]) renumber[s] = next_index++;

    a.next.assign(states * k, 0);
    a.end_length.assign(states, 0);
    a.word.assign(states, -1);
    a.more.assign(states, 0);
    for (uint32_t s = 0; s < states; ++s) {
        const uint32_t r = renumber[s];
        for (uint32_t c = 0; c < k; ++c) a.next[r * k + c] = renumber[go[s * k + c]] * k;
        a.end_length[r] = end_length[s];
        a.word[r] = word[s];
        a.more[r] = renumber[more[s]];
    }
    return a;
}
