#include "text/literal_library.h"

#include <hs/hs.h>

#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "io/shared_lib.h"
#include "text/compare.h"

namespace {

struct LiteralApi {
    decltype(&hs_compile_lit_multi) compile = nullptr;
    decltype(&hs_free_compile_error) free_error = nullptr;
    decltype(&hs_free_database) free_database = nullptr;
    decltype(&hs_alloc_scratch) alloc_scratch = nullptr;
    decltype(&hs_free_scratch) free_scratch = nullptr;
    decltype(&hs_scan) scan = nullptr;
};

SharedLib literal_lib{"libhs.so.5"};

int on_probe_match(unsigned, unsigned long long, unsigned long long to, unsigned, void* ctx) {
    *static_cast<unsigned long long*>(ctx) = to;
    return 1;
}

// Whether the library finds what it must in a line that one build of it
// (Vectorscan 5.4.9, on processors with AVX-512) missed at some start
// addresses: "NEEDLE" late in a line of letters, with "OTHER" beside it in
// the set. A library that answers wrong is not used; our own table answers.
bool finds_probe(const LiteralApi& api) {
    static const char line[] =
        "qxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt "
        "hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgpwckt "
        "hqxdmuairyfovbjszgpwckt hqxdmuairyfovbjszgNEEDLEpwckt hqxdmu\n";
    const std::size_t len = sizeof line - 1;
    const unsigned long long want = std::string_view(line, len).find("NEEDLE") + 6;
    const char* texts[] = {"NEEDLE", "OTHER"};
    const std::size_t lengths[] = {6, 5};
    const unsigned flags[] = {0, 0}, ids[] = {0, 1};
    hs_database_t* db = nullptr;
    hs_scratch_t* scratch = nullptr;
    hs_compile_error_t* error = nullptr;
    if (api.compile(texts, flags, ids, lengths, 2, HS_MODE_BLOCK, nullptr, &db, &error) != HS_SUCCESS) {
        if (error) api.free_error(error);
        return false;
    }
    bool sound = api.alloc_scratch(db, &scratch) == HS_SUCCESS;
    alignas(64) static char buffer[64 + sizeof line];
    for (std::size_t offset = 0; sound && offset < 64; ++offset) {
        std::memset(buffer, 'z', sizeof buffer);
        std::memcpy(buffer + offset, line, len);
        unsigned long long end = 0;
        const hs_error_t r = api.scan(db, buffer + offset, static_cast<unsigned>(len), 0, scratch, on_probe_match, &end);
        sound = r == HS_SCAN_TERMINATED && end == want;
    }
    if (scratch) api.free_scratch(scratch);
    api.free_database(db);
    return sound;
}

// The library's functions, or null when it or one of them is missing, or
// when it fails the probe.
const LiteralApi* literal_api() {
    static LiteralApi api;
    static bool bound = false, tried = false;
    if (!tried) {
        tried = true;
        bound = bind_symbol(literal_lib, api.compile, "hs_compile_lit_multi") &&
                bind_symbol(literal_lib, api.free_error, "hs_free_compile_error") &&
                bind_symbol(literal_lib, api.free_database, "hs_free_database") &&
                bind_symbol(literal_lib, api.alloc_scratch, "hs_alloc_scratch") &&
                bind_symbol(literal_lib, api.free_scratch, "hs_free_scratch") &&
                bind_symbol(literal_lib, api.scan, "hs_scan") && finds_probe(api);
    }
    return bound ? &api : nullptr;
}

struct ScanContext {
    LiteralFound found;
    void* context;
    std::size_t offset;  // where the part scanned starts in the whole text
};

int on_match(unsigned id, unsigned long long, unsigned long long to, unsigned, void* ctx) {
    const ScanContext& c = *static_cast<ScanContext*>(ctx);
    return c.found(c.context, id, c.offset + static_cast<std::size_t>(to)) ? 1 : 0;
}

}  // namespace

struct LiteralSet {
    const LiteralApi* api = nullptr;
    hs_database_t* db = nullptr;
    hs_scratch_t* scratch = nullptr;
    std::size_t longest = 1;  // the longest string's length
};

namespace {

// Whether a string holds a long run of one byte (of one letter, either case,
// when case is ignored). Hyperscan 5.4.0 misses occurrences of a string
// holding a long run of one byte when other strings share its set (see "A
// fault of the library" in docs/bench.md for where it starts). Such sets
// stay with our own table; the bound keeps well clear of the fault.
bool has_long_run(std::string_view s, bool ignore_case) {
    constexpr std::size_t longest_run = 16;
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool same = i > 0 && (ignore_case ? fold_char(s[i]) == fold_char(s[i - 1]) : s[i] == s[i - 1]);
        run = same ? run + 1 : 1;
        if (run > longest_run) return true;
    }
    return false;
}

}  // namespace

LiteralSet* compile_literal_set(const std::vector<std::string_view>& strings, bool ignore_case) {
    for (std::string_view s : strings)
        if (has_long_run(s, ignore_case)) return nullptr;
    const LiteralApi* api = literal_api();
    if (!api || strings.empty() || strings.size() > UINT_MAX) return nullptr;
    std::vector<const char*> texts;
    std::vector<std::size_t> lengths;
    std::vector<unsigned> flags, ids;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        texts.push_back(strings[i].data());
        lengths.push_back(strings[i].size());
        // Caseless here folds the ASCII letters only, as fold_char does.
        flags.push_back(ignore_case ? HS_FLAG_CASELESS : 0u);
        ids.push_back(static_cast<unsigned>(i));
    }
    auto* set = new LiteralSet;
    set->api = api;
    for (std::string_view s : strings)
        if (s.size() > set->longest) set->longest = s.size();
    hs_compile_error_t* error = nullptr;
    if (api->compile(texts.data(), flags.data(), ids.data(), lengths.data(),
                     static_cast<unsigned>(strings.size()), HS_MODE_BLOCK, nullptr, &set->db,
                     &error) != HS_SUCCESS) {
        if (error) api->free_error(error);
        set->db = nullptr;
        free_literal_set(set);
        return nullptr;
    }
    if (api->alloc_scratch(set->db, &set->scratch) != HS_SUCCESS) {
        set->scratch = nullptr;
        free_literal_set(set);
        return nullptr;
    }
    return set;
}

void free_literal_set(LiteralSet* set) {
    if (!set) return;
    if (set->scratch) set->api->free_scratch(set->scratch);
    if (set->db) set->api->free_database(set->db);
    delete set;
}

namespace {
bool scans_fail = false;
}  // namespace

void fail_literal_scans(bool on) { scans_fail = on; }

LiteralScan scan_literal_set(LiteralSet& set, std::string_view text, LiteralFound found, void* context) {
    if (scans_fail) return LiteralScan::Failed;
    // The text goes in parts of 16 KB that overlap by the longest string
    // less one byte, so an occurrence across a cut is seen whole; one inside
    // the overlap may be reported twice, which callers that count strings
    // allow for. A scan that stops at its first match still costs the
    // library work in proportion to the length it was given (docs/bench.md,
    // "Scans in parts"), and the length is an unsigned int anyway.
    constexpr std::size_t part = std::size_t{1} << 14;
    ScanContext c{found, context, 0};
    for (std::size_t at = 0;;) {
        const std::size_t len = text.size() - at < part ? text.size() - at : part;
        c.offset = at;
        const hs_error_t r = set.api->scan(set.db, text.data() + at, static_cast<unsigned>(len), 0,
                                           set.scratch, on_match, &c);
        if (r == HS_SCAN_TERMINATED) return LiteralScan::Found;
        // Any other answer is an error of the library, whatever its number
        // (Hyperscan 5.4.0 gives HS_UNKNOWN_ERROR for a periodic string of
        // some 560 bytes or more): never taken for "not here".
        if (r != HS_SUCCESS) return LiteralScan::Failed;
        if (at + len == text.size()) return LiteralScan::NotFound;
        at += len - (set.longest - 1);
    }
}
