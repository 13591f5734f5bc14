// Replacement against a plain reference: every occurrence (left to right,
// not overlapping, the replacement never rescanned), the prefix form, the
// predicted length, and the stage on the line with pairs read from the
// arguments.
#include <string>

#include "engine/outcome.h"
#include "fuzz_support.h"
#include "text/compare.h"
#include "stages/replace.h"

namespace {
std::string plain_replace_all(std::string_view line, std::string_view search,
                              std::string_view replacement, bool fold) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = find_text(line.substr(pos), search, fold);
        if (at == text_not_found) break;
        out.append(line.substr(pos, at));
        out.append(replacement);
        pos += at + search.size();
    }
    out.append(line.substr(pos));
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in = split_fuzz_input(data, size, 8);
    // The first two arguments as a search and a replacement string.
    const std::string search = in.args.size() > 1 ? in.args[1] : std::string();
    const std::string replacement = in.args.size() > 2 ? in.args[2] : std::string();
    const std::string_view line = in.text;

    for (bool fold : {false, true}) {
        std::string all = replace_all(line, search, replacement, fold);
        FUZZ_CHECK(all == plain_replace_all(line, search, replacement, fold));
        FUZZ_CHECK(all.size() == predicted_length(line, search, replacement, fold));
        std::string prefix = replace_prefix(line, search, replacement, fold);
        if (line.size() >= search.size() && compare_by_mode(search, line.substr(0, search.size()),
                                                           fold ? 2 : 0)) {
            FUZZ_CHECK(prefix == replacement + std::string(line.substr(search.size())));
        } else if (!search.empty()) {
            FUZZ_CHECK(prefix == line);
        }
    }

    // The stage with the pairs and modes the arguments give, on each line.
    OptionLists lists = build_option_lists(in.args);
    ReplaceSettings s = read_replace_settings(lists);
    std::size_t length = line.size();
    if (!replacement_bounded(s, length, std::size_t{1} << 24)) return 0;
    ReplaceState st;
    Events ev = read_events(lists);
    for_each_line(line, [&](std::string_view text) {
        Line l;
        l.reset(text);
        (void)replace_stage(s, st, l, ev);
        if (s.exact.active && !s.folded.active)
            FUZZ_CHECK(l.text() == replace_pairs(text, s.exact));
    });
    return 0;
}
