// The replacement stage against a plain reference: one pair from the first
// two arguments, in every-occurrence mode (left to right, not overlapping,
// the replacement never rescanned) and in the start-of-line mode, with case
// significant and ignored; then, on each line, the pairs and modes the
// arguments give, each pass applied pair by pair.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/stage_run.h"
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

std::string plain_replace_prefix(std::string_view line, std::string_view search,
                                 std::string_view replacement, bool fold) {
    if (line.size() >= search.size() && compare_by_mode(search, line.substr(0, search.size()), fold ? 2 : 0))
        return std::string(replacement) + std::string(line.substr(search.size()));
    return std::string(line);
}

// The pairs of a pass in order, each on the result of the one before.
std::string plain_replace_pass(std::string line, const ReplacePass& pass) {
    if (!pass.active) return line;
    for (std::size_t k = 0; k < pass.search.size(); ++k) {
        const bool prefix = k < pass.modes.size() && pass.modes[k] == 1;
        line = prefix ? plain_replace_prefix(line, pass.search[k], pass.replacement[k], pass.ignore_case)
                      : plain_replace_all(line, pass.search[k], pass.replacement[k], pass.ignore_case);
    }
    return line;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in = split_fuzz_input(data, size, 8);
    // The first two arguments as a search and a replacement string.
    const std::string search = in.args.size() > 1 ? in.args[1] : std::string();
    const std::string replacement = in.args.size() > 2 ? in.args[2] : std::string();
    const std::string_view line = in.text;

    for (bool fold : {false, true}) {
        std::vector<std::string> pair = {(fold ? "-Q" : "-q") + search, (fold ? "-R" : "-r") + replacement};
        FUZZ_CHECK(run_stage<ReplaceStage>(pair, line).line == plain_replace_all(line, search, replacement, fold));
        pair.push_back(fold ? "-j4" : "-j2");
        FUZZ_CHECK(run_stage<ReplaceStage>(pair, line).line ==
                   plain_replace_prefix(line, search, replacement, fold));
    }

    // The stage with the pairs and modes the arguments give, on each line.
    StageRunner<ReplaceStage> stage(build_option_lists(in.args));
    const ReplaceSettings& s = stage.settings;
    std::size_t length = line.size();
    if (!replacement_bounded(s, length, std::size_t{1} << 24)) return 0;
    for_each_line(line, [&](std::string_view text) {
        FUZZ_CHECK(stage.run(text).line == plain_replace_pass(plain_replace_pass(std::string(text), s.exact), s.folded));
    });
    return 0;
}
