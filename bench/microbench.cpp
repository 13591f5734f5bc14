// Micro-benchmarks of the hot primitives: line reading, substring search,
// the buffer scans of the fast paths, wildcard matching, replacement and
// output composition. Built as vorel_microbench when Google Benchmark is
// installed; run it from the build folder:
//   ./vorel_microbench --benchmark_filter=Find
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "text/block_search.h"
#include "text/case_block.h"
#include "text/line_count.h"
#include "stages/line.h"
#include "io/line_reader.h"
#include "output/composer.h"
#include "io/out_stream.h"
#include "text/compare.h"
#include "text/multi_match.h"
#include "stages/replace.h"

namespace {

// Log-like lines of 40 to 120 characters; every 50th holds NEEDLE, every
// third WORD, every fifth foo. The same text on every run.
std::string log_text(std::size_t bytes) {
    static const char* words[] = {"alpha", "bravo", "request", "handler", "session", "cache",
                                  "timeout", "queue", "commit", "wait", "index", "user"};
    std::string text;
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    for (std::size_t k = 0; text.size() < bytes; ++k) {
        std::string line = "2024-03-01 12:00:00.000 [INFO] ";
        const std::size_t target = 40 + next() % 81;
        if (k % 50 == 0) line += "NEEDLE ";
        if (k % 3 == 0) line += "WORD ";
        if (k % 5 == 0) line += "foo ";
        while (line.size() < target) {
            line += words[next() % 12];
            line += ' ';
        }
        line.resize(target);
        text += line;
        text += '\n';
    }
    return text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

const std::string& block() {
    static const std::string text = log_text(128 * 1024);
    return text;
}

const std::vector<std::string>& lines() {
    static const std::vector<std::string> v = split_lines(log_text(256 * 1024));
    return v;
}

void set_line_bytes(benchmark::State& state) {
    std::size_t bytes = 0;
    for (const std::string& l : lines()) bytes += l.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// read_line over a file of 8 MB, from the page cache.
void BM_ReadLine(benchmark::State& state) {
    char path[] = "/tmp/vorel_microbench_XXXXXX";
    const int fd = mkstemp(path);
    const std::string text = log_text(8 << 20);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    close(fd);
    for (auto _ : state) {
        TextInput in;
        open_text_file(in, path);
        std::string_view line;
        std::size_t n = 0;
        while (read_line(in, line)) n += line.size();
        close_text_input(in);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    unlink(path);
}
BENCHMARK(BM_ReadLine);

// The searched strings: a rare one (1 line in 50), a common one (1 in 3), a
// short common one (1 in 5, its bytes common in the text).
const char* search_pattern(int64_t which) {
    static const char* const patterns[] = {"NEEDLE", "WORD", "foo"};
    return patterns[which];
}

// find_text line by line: arg 0 the string (search_pattern); arg 1 of the
// pair ignores case.
void BM_FindTextPerLine(benchmark::State& state) {
    const char* pattern = search_pattern(state.range(0));
    const bool fold = state.range(1) != 0;
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const std::string& l : lines()) hits += find_end(l, pattern, fold) > 0;
        benchmark::DoNotOptimize(hits);
    }
    set_line_bytes(state);
}
BENCHMARK(BM_FindTextPerLine)->ArgsProduct({{0, 1, 2}, {0, 1}});

// find_in_block over a whole 128 KB buffer, from hit to hit.
void BM_FindInBlock(benchmark::State& state) {
    const char* pattern = search_pattern(state.range(0));
    const bool fold = state.range(1) != 0;
    const std::string_view text = block();
    for (auto _ : state) {
        std::size_t hits = 0, at = 0;
        for (;;) {
            const std::size_t h = find_in_block(text.substr(at), pattern, fold);
            if (h == text_not_found) break;
            ++hits;
            at += h + 1;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindInBlock)->ArgsProduct({{0, 1, 2}, {0, 1}});

// The same search with the C library's memmem, for comparison.
void BM_MemmemBlock(benchmark::State& state) {
    const std::string_view text = block();
    for (auto _ : state) {
        std::size_t hits = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (const void* h = memmem(p, static_cast<std::size_t>(end - p), "NEEDLE", 6)) {
            ++hits;
            p = static_cast<const char*>(h) + 1;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemmemBlock);

void BM_CountShortLines(benchmark::State& state) {
    const std::string_view text = block();
    for (auto _ : state) benchmark::DoNotOptimize(count_short_lines(text, 21844));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CountShortLines);

void BM_ConvertCaseBlock(benchmark::State& state) {
    std::string text = block();
    for (auto _ : state) {
        convert_case_block(text.data(), text.size(), state.iterations() % 2 == 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConvertCaseBlock);

// Wildcard patterns: arg 0 anchored at both ends, 1 found somewhere.
void BM_WildMatch(benchmark::State& state) {
    const char* pattern = state.range(0) == 0 ? "2024-*[INFO]*cache*" : "*WORD*foo*";
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const std::string& l : lines()) hits += wild_match(l, pattern);
        benchmark::DoNotOptimize(hits);
    }
    set_line_bytes(state);
}
BENCHMARK(BM_WildMatch)->Arg(0)->Arg(1);

// The replacement stage on every line: foo by barbaz (-qfoo -rbarbaz).
void BM_Replace(benchmark::State& state) {
    ReplaceSettings s;
    s.active = true;
    s.exact.active = true;
    s.exact.search = {"foo"};
    s.exact.replacement = {"barbaz"};
    ReplaceState st;
    Events ev;
    Line line;
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::string& l : lines()) {
            line.reset(l);
            replace_stage(s, st, line, ev);
            n += line.size();
        }
        benchmark::DoNotOptimize(n);
    }
    set_line_bytes(state);
}
BENCHMARK(BM_Replace);

// Output composition into a stream on /dev/null: arg 0 a plain line, 1 a
// numbered prefix, 2 folding at 40 columns.
void BM_WriteOutputLine(benchmark::State& state) {
    OutStream out;
    if (!open_out_file(out, "/dev/null", false)) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    OutputFormat f;
    if (state.range(0) == 1) {
        f.prefixes.push_back(OptNode{});
        f.prefixes.back().text = "#: ";
        f.numbering = NumberingMode::OutputLines;
    }
    if (state.range(0) == 2) f.width = 40;
    int32_t number = 0;
    for (auto _ : state)
        for (const std::string& l : lines()) write_output_line(out, out, l, f, ++number, {}, {});
    close_out_stream(out);
    set_line_bytes(state);
}
BENCHMARK(BM_WriteOutputLine)->Arg(0)->Arg(1)->Arg(2);

// Prose over 50000 made-up words drawn by Zipf's law (4 MB), and word sets
// of 10, 100 and 1000 from the middle of the ranking, for the many-string
// matcher.
struct Vocabulary {
    std::vector<std::string> words;
    std::string text;
    std::vector<std::string> lines;
};

const Vocabulary& vocabulary() {
    static const Vocabulary v = [] {
        Vocabulary v;
        std::mt19937 rng(50000);
        const char* syllables = "bacadafagahajakalamanapaquarasatavawazabecedefegehe";
        while (v.words.size() < 50000) {
            std::string w;
            for (unsigned k = 2 + rng() % 3; k > 0; --k) w.append(syllables + 2 * (rng() % 25), 2);
            v.words.push_back(w);
        }
        std::vector<double> weights;
        for (std::size_t r = 0; r < v.words.size(); ++r) weights.push_back(1.0 / double(r + 1));
        std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
        while (v.text.size() < (4u << 20)) {
            std::string line;
            for (unsigned k = 6 + rng() % 11; k > 0; --k) line += v.words[pick(rng)] + (k > 1 ? " " : "\n");
            v.text += line;
            v.lines.push_back(line);
        }
        return v;
    }();
    return v;
}

std::vector<std::string> word_set(std::size_t n) {
    const Vocabulary& v = vocabulary();
    std::vector<std::string> set;
    for (std::size_t k = 0; k < n; ++k) set.push_back(v.words[2000 + k * 18000 / n]);
    return set;
}

MatchEngine engine_arg(int64_t a) {
    return a == 0 ? MatchEngine::Library : a == 1 ? MatchEngine::Own : a == 2 ? MatchEngine::Small : MatchEngine::Chosen;
}

// The matcher the multi-string benchmarks' arguments ask for: arg 0 the
// engine, arg 1 the number of words, arg 2 case ignored.
MultiMatcherPtr matcher_for(const benchmark::State& state) {
    return build_multi_matcher(word_set(static_cast<std::size_t>(state.range(1))),
                               {state.range(2) != 0, EmptyString::NeverFound, engine_arg(state.range(0))});
}

// find_any over the whole text from hit to hit: arg 0 the engine (0 the
// library, 1 our own), arg 1 the number of words, arg 2 case ignored.
void BM_MultiFindAny(benchmark::State& state) {
    MultiMatcherPtr m = matcher_for(state);
    const std::string_view text = vocabulary().text;
    for (auto _ : state) {
        std::size_t hits = 0, at = 0;
        for (;;) {
            const std::size_t h = find_any(*m, text.substr(at));
            if (h == text_not_found) break;
            ++hits;
            at += h + 1;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MultiFindAny)->ArgsProduct({{0, 1}, {2, 10, 30, 100, 1000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The lines of `text` that hold a string, found buffer by buffer in 16 KB
// of whole lines, as the fast path hands them over.
std::size_t line_hits_in_buffers(MultiMatcher& m, std::string_view text) {
    std::size_t hits = 0, at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + 16384);
        end = text.rfind('\n', end - 1) + 1;
        if (end <= at) end = text.size();
        hits += find_line_hits(m, text.substr(at, end - at)).size();
        at = end;
    }
    return hits;
}

// find_line_hits over the whole text in buffers of 16 KB of whole lines,
// as the fast path gives them: arg 0 the engine, arg 1 the number of
// words, arg 2 case ignored.
void BM_MultiLineHits(benchmark::State& state) {
    MultiMatcherPtr m = matcher_for(state);
    const std::string_view text = vocabulary().text;
    for (auto _ : state) {
        const std::size_t hits = line_hits_in_buffers(*m, text);
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MultiLineHits)->ArgsProduct({{0, 1}, {2, 4, 6, 8, 10, 30, 100, 1000}, {0, 1}})->Unit(benchmark::kMillisecond);

// holds_any and holds_all line by line (arg 3: 1 all-mode).
void BM_MultiPerLine(benchmark::State& state) {
    MultiMatcherPtr m = matcher_for(state);
    const bool all = state.range(3) != 0;
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const std::string& l : vocabulary().lines) hits += all ? holds_all(*m, l) : holds_any(*m, l);
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * vocabulary().text.size()));
}
BENCHMARK(BM_MultiPerLine)->ArgsProduct({{0, 1}, {10, 100, 1000}, {0}, {0, 1}})->Unit(benchmark::kMillisecond);

// The sets of the small-set measurements: a text and n strings from it.
// Kind 0: the vocabulary text, words from the middle of the ranking (rare:
// none in most lines); 1: the same text, words from the top of the ranking
// (common: several in most lines); 2: the log text, NEEDLE (1 line in 50)
// and made-up words found nowhere; 3: the log text, its own words (in every
// line) and then made-up ones.
struct SetCase {
    std::string_view text;
    std::vector<std::string> strings;
};

const std::string& log_4mb() {
    static const std::string text = log_text(4u << 20);
    return text;
}

SetCase set_case(int64_t kind, std::size_t n) {
    SetCase c;
    if (kind <= 1) {
        c.text = vocabulary().text;
        const Vocabulary& v = vocabulary();
        for (std::size_t k = 0; k < n; ++k)
            c.strings.push_back(kind == 0 ? v.words[2000 + k * 18000 / n] : v.words[k * 2]);
        return c;
    }
    c.text = log_4mb();
    static const char* words[] = {"alpha", "bravo", "request", "handler", "session", "cache",
                                  "timeout", "queue", "commit", "wait", "index", "user"};
    if (kind == 2) c.strings.push_back("NEEDLE");
    for (std::size_t k = 0; kind == 3 && k < 12 && c.strings.size() < n; ++k) c.strings.push_back(words[k]);
    std::mt19937 rng(static_cast<unsigned>(n));
    while (c.strings.size() < n) {
        std::string w(4 + rng() % 6, 'x');
        for (char& ch : w) ch = static_cast<char>('A' + rng() % 26);
        c.strings.push_back("z" + w);  // no z in the log's words, no capitals after one
    }
    return c;
}

// find_line_hits over 4 MB in buffers of 16 KB of whole lines, as the fast
// path gives them: arg 0 the engine (0 library, 1 our table, 2 small set,
// 3 as runs choose), arg 1 the number of strings, arg 2 case ignored, arg 3
// the set's kind (set_case).
void BM_SetLineHits(benchmark::State& state) {
    const SetCase c = set_case(state.range(3), static_cast<std::size_t>(state.range(1)));
    MultiMatcherPtr m = build_multi_matcher(c.strings, {state.range(2) != 0, EmptyString::NeverFound,
                                                        engine_arg(state.range(0))});
    const std::string_view text = c.text;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = line_hits_in_buffers(*m, text);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["lines"] = static_cast<double>(hits);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SetLineHits)
    ->ArgsProduct({{0, 1, 2}, {2, 4, 7, 8, 10, 12, 16, 32, 64, 100, 1000}, {0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// holds_any line by line over the same texts (the per-line test of the
// grip and non-grip stages when the fast path steps aside).
void BM_SetPerLine(benchmark::State& state) {
    const SetCase c = set_case(state.range(3), static_cast<std::size_t>(state.range(1)));
    MultiMatcherPtr m = build_multi_matcher(c.strings, {state.range(2) != 0, EmptyString::NeverFound,
                                                        engine_arg(state.range(0))});
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < c.text.size();) {
        const std::size_t end = c.text.find('\n', at) + 1;
        lines.push_back(c.text.substr(at, end - at));
        at = end;
    }
    for (auto _ : state) {
        std::size_t hits = 0;
        for (std::string_view l : lines) hits += holds_any(*m, l);
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}
BENCHMARK(BM_SetPerLine)
    ->ArgsProduct({{0, 1, 2}, {2, 7, 16, 64}, {0, 1}, {0, 3}})
    ->Unit(benchmark::kMillisecond);

// The compile alone.
void BM_MultiBuild(benchmark::State& state) {
    const std::vector<std::string> set = word_set(static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        MultiMatcherPtr m = build_multi_matcher(set, {false, EmptyString::NeverFound, engine_arg(state.range(0))});
        benchmark::DoNotOptimize(m.get());
    }
}
BENCHMARK(BM_MultiBuild)->ArgsProduct({{0, 1, 2}, {2, 10, 64, 100, 1000}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
