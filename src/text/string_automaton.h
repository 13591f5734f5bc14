// The many-string matcher of our own (see multi_match.h): an Aho-Corasick
// automaton made into a full transition table over byte classes, so a scan
// is one table look-up and one comparison per byte whatever the number of
// strings. Bytes that occur in no string share one class (except the newline,
// see rest_of_line), which keeps the table small (a thousand words take a
// few megabytes at most).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct StringAutomaton {
    uint32_t classes = 1;          // byte classes; class 0 is every other byte in no string
    uint8_t byte_class[256] = {};  // folded letters share their class when case is ignored
    // next[s + c]: the state after state s (an offset: index times classes)
    // reads a byte of class c.
    std::vector<uint32_t> next;
    // States are numbered so that those where some string ends come last:
    // a scan tests one bound per byte.
    uint32_t first_match = 0;          // offset of the first such state
    std::vector<uint32_t> end_length;  // per state index: a string ending there, its length
    std::vector<int32_t> word;         // per state index: the string ending exactly there, or -1
    std::vector<uint32_t> more;        // per state index: the next state on its chain of
                                       // shorter strings ending there (0: none)
    // The newline has a class of its own. When no string holds one, every
    // line starts in state 0, and this state (an offset, below first_match,
    // never reached by a string) passes over the rest of a line once it
    // holds a string: scan_line_hits runs several lines at a time with it.
    // 0 when some string holds a newline.
    uint32_t rest_of_line = 0;
};

// The strings must be distinct (after folding, when case is ignored) and
// not empty; string i is reported as i.
StringAutomaton build_automaton(const std::vector<std::string_view>& strings, bool ignore_case);

// Scans `text` from state 0 and calls found(state index, end) at every
// position where some string ends (end: the index just past it) until
// found returns true; true then, false at the end of the text.
template <typename Found>
bool scan_automaton(const StringAutomaton& a, std::string_view text, Found&& found) {
    const uint32_t* next = a.next.data();
    const uint8_t* cls = a.byte_class;
    const uint32_t bound = a.first_match;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    uint32_t s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        s = next[s + cls[p[i]]];
        if (s >= bound && found(s / a.classes, i + 1)) return true;
    }
    return false;
}

// For a text of whole lines (the last may lack its newline), when no string
// holds a newline (rest_of_line set): appends to `hits`, in order, for each
// line that holds one of the strings, the index of the last byte of the
// first occurrence that ends in it. The text must be under 4 GiB.
void scan_line_hits(const StringAutomaton& a, std::string_view text, std::vector<uint32_t>& hits);

// Calls each(string) for every string that ends in the state (the state's
// own and the shorter ones that are suffixes of it) until each returns true.
template <typename Each>
bool strings_ending_at(const StringAutomaton& a, uint32_t state, Each&& each) {
    for (uint32_t s = a.word[state] >= 0 ? state : a.more[state]; s != 0; s = a.more[s])
        if (each(static_cast<std::size_t>(a.word[s]))) return true;
    return false;
}
