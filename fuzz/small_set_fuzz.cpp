// The small-set search, every kernel the processor runs, against a plain
// place-by-place search: the next place from which a string lies whole in
// the text (from every place of the text), and the strings lying there.
//
// Input: byte 0 picks case folding (bit 0); the rest is strings separated
// by zero bytes, then, after a pair of zero bytes, the text. The strings
// are made distinct and the empty ones dropped, as the matcher does.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "text/find_text.h"
#include "text/small_set_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool fold = data[0] & 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut = rest.find(std::string_view("\0\0", 2));
    const std::string_view list = cut == std::string_view::npos ? rest : rest.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
    std::vector<std::string> strings, keys;
    for (std::size_t at = 0; at <= list.size() && strings.size() < 80;) {
        const std::size_t end = std::min(list.find('\0', at), list.size());
        std::string s(list.substr(at, end - at));
        at = end + 1;
        std::string key = s;
        if (fold)
            for (char& c : key) c = fold_char(c);
        if (s.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        strings.push_back(s);
    }
    if (strings.empty()) return 0;
    const std::vector<std::string_view> views(strings.begin(), strings.end());
    const auto lies_at = [&](std::size_t p, const std::string& s) {
        return p + s.size() <= text.size() && find_text(text.substr(p, s.size()), s, fold) == 0;
    };

    std::vector<SmallSetKernel> kernels = {SmallSetKernel::Best, SmallSetKernel::Scalar};
    if (__builtin_cpu_supports("avx2")) kernels.push_back(SmallSetKernel::Avx2);
    if (__builtin_cpu_supports("ssse3")) kernels.push_back(SmallSetKernel::Ssse3);
    for (const SmallSetKernel kernel : kernels) {
      for (const bool all_bytes : {false, true}) {
        SmallSet set = build_small_set(views, fold, kernel);
        if (all_bytes) {  // as after a trial that found two bytes too few
            set.tested = set.prefix;
            set.judged = true;
        }
        std::size_t want = text_not_found;
        for (std::size_t from = text.size() + 1; from-- > 0;) {
            bool here = false;
            for (const std::string& s : strings) here |= lies_at(from, s);
            if (here) want = from;
            FUZZ_CHECK(small_set_next(set, text, from) == want);
            if (from == text.size()) continue;
            std::size_t found = 0;
            small_set_strings_at(set, text, from, [&](uint32_t id, uint32_t length) {
                FUZZ_CHECK(id < strings.size() && length == strings[id].size() && lies_at(from, strings[id]));
                ++found;
                return false;
            });
            std::size_t expected = 0;
            for (const std::string& s : strings) expected += lies_at(from, s);
            FUZZ_CHECK(found == expected);
        }
      }
    }
    return 0;
}
