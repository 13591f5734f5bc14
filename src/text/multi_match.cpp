#include "text/multi_match.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "text/block_scan.h"
#include "text/compare.h"
#include "text/literal_library.h"
#include "text/string_automaton.h"

struct MultiMatcher {
    MatchEngine engine = MatchEngine::Own;
    bool ignore_case = false;
    bool empty_everywhere = false;  // an empty string is found in every line
    bool empty_nowhere = false;     // an empty string is in the list and never found
    std::vector<std::string> strings;  // distinct, not empty; index = the engines' number
    StringAutomaton automaton;         // Own
    LiteralSet* library = nullptr;     // Library

    // All-mode: seen[i] == round when string i was found in this round's line.
    std::vector<uint32_t> seen;
    uint32_t round = 0;
    std::size_t found = 0;
};

void MultiMatcherFree::operator()(MultiMatcher* m) const {
    if (!m) return;
    free_literal_set(m->library);
    delete m;
}

namespace {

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
        // Our own table for every set of several strings. The library was
        // measured several times as fast for a few strings in a buffer
        // (docs/bench.md), but the packaged Vectorscan (5.4.9) misses
        // occurrences on this machine's processor: "NEEDLE" or "OTHER" in a
        // line of letters goes unreported at some start addresses of the
        // line (Hyperscan 5.4.0 finds them all). A fast wrong answer is no
        // answer, so the library is left to the tests and the benchmark
        // until a package that finds them is chosen.
        engine = m->strings.size() <= 1 ? MatchEngine::Single : MatchEngine::Own;
    }
    if (engine == MatchEngine::Single && m->strings.size() > 1) engine = MatchEngine::Own;
    std::vector<std::string_view> views(m->strings.begin(), m->strings.end());
    if (engine == MatchEngine::Library && !m->strings.empty()) {
        m->library = compile_literal_set(views, settings.ignore_case);
        if (!m->library) engine = MatchEngine::Own;
    }
    if (engine == MatchEngine::Own) m->automaton = build_automaton(views, settings.ignore_case);
    m->engine = engine;
    return m;
}

MatchEngine matcher_engine(const MultiMatcher& m) { return m.engine; }

bool holds_any(MultiMatcher& m, std::string_view line) {
    if (line.empty()) return false;
    if (m.empty_everywhere) return true;
    if (m.strings.empty()) return false;
    switch (m.engine) {
    case MatchEngine::Library:
        return scan_literal_set(*m.library, line, library_any, nullptr);
    case MatchEngine::Own:
        return scan_automaton(m.automaton, line, [](uint32_t, std::size_t) { return true; });
    default:
        return find_text(line, m.strings[0], m.ignore_case) != text_not_found;
    }
}

bool holds_all(MultiMatcher& m, std::string_view line) {
    if (line.empty() || m.empty_nowhere) return false;
    if (m.strings.empty()) return m.empty_everywhere;
    switch (m.engine) {
    case MatchEngine::Library:
        start_round(m);
        return scan_literal_set(*m.library, line, library_all, &m);
    case MatchEngine::Own:
        start_round(m);
        return scan_automaton(m.automaton, line, [&m](uint32_t state, std::size_t) {
            return strings_ending_at(m.automaton, state, [&m](std::size_t i) { return note_found(m, i); });
        });
    default:
        return find_text(line, m.strings[0], m.ignore_case) != text_not_found;
    }
}

std::size_t find_any(MultiMatcher& m, std::string_view text) {
    if (text.empty()) return text_not_found;
    if (m.empty_everywhere) return 0;
    if (m.strings.empty()) return text_not_found;
    switch (m.engine) {
    case MatchEngine::Library: {
        FirstEnd f{&m};
        scan_literal_set(*m.library, text, library_first, &f);
        return f.start;
    }
    case MatchEngine::Own: {
        std::size_t start = text_not_found;
        scan_automaton(m.automaton, text, [&](uint32_t state, std::size_t end) {
            start = end - m.automaton.end_length[state];
            return true;
        });
        return start;
    }
    default:
        return find_in_block(text, m.strings[0], m.ignore_case);
    }
}
