// Every stage function on arbitrary lines with settings read by the stages'
// own readers from arbitrary arguments: each stage alone on every line (with
// the checks that hold for it), then the whole chain in the loop's order.
#include <string>

#include "engine/run_filter.h"
#include "engine/run_settings.h"
#include "fuzz_support.h"

namespace {
std::size_t final_newlines(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == '\n') ++n;
    return n;
}

// A bound on what replacement and prefixing can make of `length`
// characters, so that no input asks for more memory than a run would get.
bool growth_bounded(const RunSettings& s, std::size_t length) {
    constexpr std::size_t limit = std::size_t{1} << 24;
    std::size_t n = length;
    if (!replacement_bounded(s.replace, n, limit)) return false;
    if (s.prefix_chars.active) n *= s.prefix_chars.text.size() + 1;
    return n <= limit;
}

// Each stage alone on a fresh copy of the line.
void each_alone(const RunSettings& s, StageStates& st, std::string_view text, Events& ev) {
    Line line;
    auto fresh = [&]() { line.reset(text); };

    fresh();
    (void)toggles_stage(s.toggles, st.toggles, line, ev);
    FUZZ_CHECK(line.text() == text);

    fresh();
    std::size_t cut = s.letters.active ? count_letters_cut(text, s.letters.off) : 0;
    (void)letters_stage(s.letters, st.letters, line, ev);
    FUZZ_CHECK(line.size() + cut == text.size());
    FUZZ_CHECK(final_newlines(line.text()) == final_newlines(text));

    fresh();
    (void)words_stage(s.words, st.words, line, ev);
    FUZZ_CHECK(line.size() <= text.size());
    FUZZ_CHECK(final_newlines(line.text()) == final_newlines(text));

    fresh();
    Pass p = delimiters_stage(s.delimiters, st.delimiters, line, ev);
    if (s.delimiters.active) {
        auto span = locate_pairs(text, s.delimiters.lefts, s.delimiters.rights, s.delimiters.search);
        FUZZ_CHECK((p == Pass::Drop) == !span);
        if (span) FUZZ_CHECK(line.text() == text.substr(span->start, span->length));
    }

    fresh();
    (void)replace_stage(s.replace, st.replace, line, ev);

    fresh();
    p = grip_stage(s.grip, st.grip, line, ev);
    if (s.grip.active && grip_test(text, s.grip.strings, s.grip.mode, s.grip.all_required))
        FUZZ_CHECK(p == Pass::Keep);
    FUZZ_CHECK(line.text() == text);

    fresh();
    (void)mask_filter_stage(s.mask, st.mask, line, ev);
    FUZZ_CHECK(line.size() <= text.size() || !s.mask.active || !s.mask.post.chars.empty());

    fresh();
    (void)tabs_stage(s.tabs, st.tabs, line, ev);
    FUZZ_CHECK(line.size() == text.size());
    if (s.tabs.active) FUZZ_CHECK(line.text().find('\t') == std::string_view::npos);

    fresh();
    (void)trim_stage(s.trim, st.trim, line, ev);
    FUZZ_CHECK(line.size() <= text.size());
    FUZZ_CHECK(final_newlines(line.text()) == final_newlines(text));

    fresh();
    (void)absorb_stage(s.absorb, st.absorb, line, ev);
    FUZZ_CHECK(line.size() <= text.size());

    fresh();
    (void)letter_case_stage(s.letter_case, st.letter_case, line, ev);
    FUZZ_CHECK(line.size() == text.size());

    fresh();
    (void)prefix_chars_stage(s.prefix_chars, st.prefix_chars, line, ev);

    fresh();
    p = nongrip_stage(s.nongrip, st.nongrip, line, ev);
    FUZZ_CHECK((p == Pass::Drop) ==
               (s.nongrip.active &&
                nongrip_test(text, s.nongrip.strings, s.nongrip.all_required, s.nongrip.ignore_case)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in = split_fuzz_input(data, size);
    OptionLists lists = build_option_lists(in.args);
    RunSettings s;
    read_line_stage_settings(lists, s);
    if (!growth_bounded(s, in.text.size())) return 0;

    Events ev = read_events(lists);
    StageStates alone, chained;
    for_each_line(in.text, [&](std::string_view line) {
        each_alone(s, alone, line, ev);
        Line chained_line;
        chained_line.reset(line);
        (void)run_line_stages(s, chained, chained_line, ev);
    });
    FUZZ_CHECK(ev.outcome == 0 || ev.outcome == 2);
    return 0;
}
