#include "text/multi_match.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "text/block_search.h"
#include "text/compare.h"
#include "text/literal_library.h"
#include "text/small_set_search.h"
#include "text/string_automaton.h"

struct MultiMatcher {
    MatchEngine engine = MatchEngine::Own;
    bool ignore_case = false;
    bool empty_everywhere = false;  // an empty string is found in every line
    bool empty_nowhere = false;     // an empty string is in the list and never found
    std::vector<std::string> strings;  // distinct, not empty; index = the engines' number
    StringAutomaton automaton;         // Own
    SmallSet small;                    // Small
    bool newline_in_strings = false;
    LiteralSet* library = nullptr;     // Library; or, for Own, the buffer search once it pays
    // Own with a few strings: the buffer search moves to the library once
    // it has been given this many bytes (0: never).
    std::size_t library_after = 0;

    // All-mode: seen[i] == round when string i was found in this round's line.
    std::vector<uint32_t> seen;
    uint32_t round = 0;
    std::size_t found = 0;

    std::vector<uint32_t> line_hits;  // find_line_hits' answer
};

void MultiMatcherFree::operator()(MultiMatcher* m) const {
    if (!m) return;
    free_literal_set(m->library);
    delete m;
}

namespace {
// Runs answer with code of our own, which builds in microseconds. Up to 16
// strings the small-set search is as fast as the library or faster, in
// buffers and line by line, without the cost of loading it, so the library
// is not loaded then; up to 10 it is the fastest on every text measured.
// From 17 strings on our table is faster on text made of the strings' own
// letters: the small set's buckets fill up and candidates that fail their
// compare get frequent (docs/bench.md, "Small sets with vectors").
constexpr std::size_t small_set_most_strings = 16;
// Without the byte shuffle the small set has no vector code: our table
// answers, and a few strings (up to seven; from eight on our table is as
// fast or faster) move to the library after a few megabytes, where our
// table has spent about what loading it costs.
constexpr std::size_t library_most_strings = 7;
constexpr std::size_t library_after_bytes = 4 * 1024 * 1024;

std::string folded(std::string_view s) {
    std::string f(s);
    for (char& c : f) c = fold_char(c);
    return f;
}

// Records string i as found in this round; true once every string was.
bool note_found(MultiMatcher& m, std::size_t i) {
    if (m.seen[i] != m.round) {
        m.seen[i] = m.round;
        ++m.found;
    }
    return m.found == m.strings.size();
}

void start_round(MultiMatcher& m) {
    if (++m.round == 0) {  // wrapped: old marks could look current
        std::fill(m.seen.begin(), m.seen.end(), 0);
        m.round = 1;
    }
    m.found = 0;
}

// The leftmost end and its start, for find_any through the library.
struct FirstEnd {
    const MultiMatcher* m;
    std::size_t start = text_not_found;
};

bool library_first(void* context, unsigned i, std::size_t end) {
    auto& f = *static_cast<FirstEnd*>(context);
    f.start = end - f.m->strings[i].size();
    return true;
}

bool library_any(void*, unsigned, std::size_t) { return true; }

bool library_all(void* context, unsigned i, std::size_t) {
    return note_found(*static_cast<MultiMatcher*>(context), i);
}

// The library failed a scan: our own table answers for the rest of the
// matcher's life, with the same answers, and the library is not tried again.
void drop_library(MultiMatcher& m) {
    free_literal_set(m.library);
    m.library = nullptr;
    m.library_after = 0;
    if (m.engine == MatchEngine::Library) {
        std::vector<std::string_view> views(m.strings.begin(), m.strings.end());
        m.automaton = build_automaton(views, m.ignore_case);
        m.engine = MatchEngine::Own;
    }
}

// find_any's answer from the small-set search, which finds occurrences in
// the order of their starts: the first one found may end after a shorter
// one that starts later inside it, so the text before its end is searched
// again until no occurrence ends earlier. Of those ending first, the one
// with the earliest start is given, as our table gives the longest.
std::size_t small_set_first_end(SmallSet& s, std::string_view text) {
    std::size_t start = small_set_next(s, text, 0);
    if (start == text_not_found) return start;
    for (;;) {
        std::size_t shortest = text.size();
        small_set_strings_at(s, text, start, [&shortest](uint32_t, uint32_t length) {
            shortest = std::min<std::size_t>(shortest, length);
            return false;
        });
        const std::size_t end = start + shortest;
        // An occurrence that ends before `end` lies in text[start + 1, end - 1).
        const std::size_t later = small_set_next(s, text.substr(0, end - 1), start + 1);
        if (later == text_not_found) return start;
        start = later;
    }
}

}  // namespace

MultiMatcherPtr build_multi_matcher(const std::vector<std::string>& strings, const MultiMatchSettings& settings) {
    MultiMatcherPtr m(new MultiMatcher);
    m->ignore_case = settings.ignore_case;
    // Strings that are the same once folded count once in all-mode.
    std::unordered_set<std::string> keys;
    for (const std::string& s : strings) {
        if (s.empty()) {
            (settings.empty == EmptyString::InEveryLine ? m->empty_everywhere : m->empty_nowhere) = true;
            continue;
        }
        if (keys.insert(settings.ignore_case ? folded(s) : s).second) m->strings.push_back(s);
    }
    m->seen.assign(m->strings.size(), 0);

    MatchEngine engine = settings.engine;
    if (engine == MatchEngine::Chosen) {
        engine = m->strings.size() <= 1                                                  ? MatchEngine::Single
                 : m->strings.size() <= small_set_most_strings && settings.small_sets && small_set_has_vectors()
                     ? MatchEngine::Small
                     : MatchEngine::Own;
        if (engine == MatchEngine::Own && m->strings.size() > 1 && m->strings.size() <= library_most_strings)
            m->library_after = library_after_bytes;
    }
    if (engine == MatchEngine::Single && m->strings.size() > 1) engine = MatchEngine::Own;
    if (engine == MatchEngine::Small && m->strings.empty()) engine = MatchEngine::Own;
    for (const std::string& s : m->strings) m->newline_in_strings |= s.find('\n') != std::string::npos;
    std::vector<std::string_view> views(m->strings.begin(), m->strings.end());
    if (engine == MatchEngine::Small) m->small = build_small_set(views, settings.ignore_case);
    if (engine == MatchEngine::Library && !m->strings.empty()) {
        m->library = compile_literal_set(views, settings.ignore_case);
        if (!m->library) engine = MatchEngine::Own;
    }
    if (engine == MatchEngine::Own) m->automaton = build_automaton(views, settings.ignore_case);
    m->engine = engine;
    return m;
}

MatchEngine matcher_engine(const MultiMatcher& m) { return m.engine; }

MatchEngine buffer_search_engine(const MultiMatcher& m) { return m.library ? MatchEngine::Library : m.engine; }

bool holds_any(MultiMatcher& m, std::string_view line) {
    if (line.empty()) return false;
    if (m.empty_everywhere) return true;
    if (m.strings.empty()) return false;
    switch (m.engine) {
    case MatchEngine::Library: {
        const LiteralScan r = scan_literal_set(*m.library, line, library_any, nullptr);
        if (r != LiteralScan::Failed) return r == LiteralScan::Found;
        drop_library(m);
        return holds_any(m, line);
    }
    case MatchEngine::Own:
        return scan_automaton(m.automaton, line, [](uint32_t, std::size_t) { return true; });
    case MatchEngine::Small:
        return small_set_next(m.small, line, 0) != text_not_found;
    default:
        return find_text(line, m.strings[0], m.ignore_case) != text_not_found;
    }
}

bool holds_all(MultiMatcher& m, std::string_view line) {
    if (line.empty() || m.empty_nowhere) return false;
    if (m.strings.empty()) return m.empty_everywhere;
    switch (m.engine) {
    case MatchEngine::Library: {
        start_round(m);
        const LiteralScan r = scan_literal_set(*m.library, line, library_all, &m);
        if (r != LiteralScan::Failed) return r == LiteralScan::Found;
        drop_library(m);
        return holds_all(m, line);
    }
    case MatchEngine::Own:
        start_round(m);
        return scan_automaton(m.automaton, line, [&m](uint32_t state, std::size_t) {
            return strings_ending_at(m.automaton, state, [&m](std::size_t i) { return note_found(m, i); });
        });
    case MatchEngine::Small:
        start_round(m);
        for (std::size_t at = 0;; ++at) {
            at = small_set_next(m.small, line, at);
            if (at == text_not_found) return false;
            if (small_set_strings_at(m.small, line, at, [&m](uint32_t i, uint32_t) { return note_found(m, i); }))
                return true;
        }
    default:
        return find_text(line, m.strings[0], m.ignore_case) != text_not_found;
    }
}

// Moves the buffer search of a run to the library once our table has
// searched enough text. Without the library it stays with our table.
void count_searched(MultiMatcher& m, std::size_t bytes) {
    if (bytes < m.library_after) {
        m.library_after -= bytes;
        return;
    }
    m.library_after = 0;
    std::vector<std::string_view> views(m.strings.begin(), m.strings.end());
    m.library = compile_literal_set(views, m.ignore_case);
}

void expect_text(MultiMatcher& m, std::size_t bytes) {
    if (m.library_after > 0 && bytes >= m.library_after) count_searched(m, bytes);
}

std::size_t find_any(MultiMatcher& m, std::string_view text) {
    if (text.empty()) return text_not_found;
    if (m.empty_everywhere) return 0;
    if (m.strings.empty()) return text_not_found;
    // The library answers whenever it is loaded (always for Library).
    if (m.library) {
        FirstEnd f{&m};
        if (scan_literal_set(*m.library, text, library_first, &f) != LiteralScan::Failed) return f.start;
        drop_library(m);
    }
    switch (m.engine) {
    case MatchEngine::Own: {
        std::size_t start = text_not_found, searched = text.size();
        scan_automaton(m.automaton, text, [&](uint32_t state, std::size_t end) {
            start = end - m.automaton.end_length[state];
            searched = end;
            return true;
        });
        if (m.library_after > 0) count_searched(m, searched);
        return start;
    }
    case MatchEngine::Small:
        return small_set_first_end(m.small, text);
    default:
        return find_in_block(text, m.strings[0], m.ignore_case);
    }
}

std::span<const uint32_t> find_line_hits(MultiMatcher& m, std::string_view text) {
    m.line_hits.clear();
    if (text.empty()) return m.line_hits;
    if (!m.library && m.engine == MatchEngine::Own && m.automaton.rest_of_line != 0 && !m.empty_everywhere) {
        scan_line_hits(m.automaton, text, m.line_hits);
        if (m.library_after > 0) count_searched(m, text.size());
        return m.line_hits;
    }
    if (!m.library && m.engine == MatchEngine::Small && !m.newline_in_strings && !m.empty_everywhere) {
        // Each line found is passed over from the occurrence on.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t h = small_set_next(m.small, text, at);
            if (h == text_not_found) break;
            m.line_hits.push_back(static_cast<uint32_t>(h));
            const void* nl = std::memchr(text.data() + h, '\n', text.size() - h);
            if (!nl) break;
            at = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
        }
        return m.line_hits;
    }
    // Hit to hit, passing over the rest of each line found.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t h = find_any(m, text.substr(at));
        if (h == text_not_found) break;
        const std::size_t place = at + h;
        const void* nl = std::memchr(text.data() + place, '\n', text.size() - place);
        m.line_hits.push_back(static_cast<uint32_t>(place));
        if (!nl) break;
        at = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
    }
    return m.line_hits;
}
