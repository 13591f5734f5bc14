// Every stage function on arbitrary lines with settings read by the stages'
// own readers from arbitrary arguments: each stage of the loop's list alone
// on every line (with the checks that hold for it), then the whole list in
// the loop's order.
#include <string>

#include "engine/line_stages.h"
#include "engine/outcome.h"
#include "fuzz_support.h"
#include "support/nongrip_reference.h"

namespace {

using Settings = LineStages::Settings;
using States = LineStages::States;

std::size_t final_newlines(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == '\n') ++n;
    return n;
}

// A bound on what replacement and prefixing can make of `length`
// characters, so that no input asks for more memory than a run would get.
bool growth_bounded(const Settings& s, std::size_t length) {
    constexpr std::size_t limit = std::size_t{1} << 24;
    std::size_t n = length;
    if (!replacement_bounded(s.get<ReplaceStage>(), n, limit)) return false;
    const PrefixCharsSettings& prefix = s.get<PrefixCharsStage>();
    if (prefix.active) n *= prefix.text.size() + 1;
    return n <= limit;
}

// What holds for one stage run alone on `text`, given its result `line`
// and its answer `p`. A stage without checks of its own only has to run.
template <class Stage>
void check_alone(Stage, const typename Stage::Settings&, std::string_view, const Line&, Pass) {}

void check_alone(TogglesStage, const TogglesSettings&, std::string_view text, const Line& line, Pass) {
    FUZZ_CHECK(line.text() == text);
}

void check_alone(LettersStage, const LettersSettings& s, std::string_view text, const Line& line, Pass) {
    const std::size_t cut = s.active ? count_letters_cut(text, s.off) : 0;
    FUZZ_CHECK(line.size() + cut == text.size());
    FUZZ_CHECK(final_newlines(line.text()) == final_newlines(text));
}

void check_alone(WordsStage, const WordsSettings&, std::string_view text, const Line& line, Pass) {
    FUZZ_CHECK(line.size() <= text.size());
    FUZZ_CHECK(final_newlines(line.text()) == final_newlines(text));
}

void check_alone(DelimitersStage, const DelimitersSettings& s, std::string_view text, const Line& line,
                 Pass p) {
    if (!s.active) return;
    auto span = locate_pairs(text, s.lefts, s.rights, s.search);
    FUZZ_CHECK((p == Pass::Drop) == !span);
    if (span) FUZZ_CHECK(line.text() == text.substr(span->start, span->length));
}

void check_alone(GripStage, const GripSettings& s, std::string_view text, const Line& line, Pass p) {
    if (s.active && grip_test(text, s.strings, s.mode, s.all_required)) FUZZ_CHECK(p == Pass::Keep);
    FUZZ_CHECK(line.text() == text);
}

void check_alone(MaskFilterStage, const MaskFilterSettings& s, std::string_view text, const Line& line,
                 Pass) {
    FUZZ_CHECK(line.size() <= text.size() || !s.active || !s.post.chars.empty());
}

void check_alone(TabsStage, const TabsSettings& s, std::string_view text, const Line& line, Pass) {
    FUZZ_CHECK(line.size() == text.size());
    if (s.active) FUZZ_CHECK(line.text().find('\t') == std::string_view::npos);
}

void check_alone(TrimStage, const TrimSettings&, std::string_view text, const Line& line, Pass) {
    FUZZ_CHECK(line.size() <= text.size());
    FUZZ_CHECK(final_newlines(line.text()) == final_newlines(text));
}

void check_alone(NewlinesStage, const NewlinesSettings& s, std::string_view text, const Line& line, Pass) {
    FUZZ_CHECK(line.size() == text.size());
    if (s.active) FUZZ_CHECK(line.text().find('\n') == std::string_view::npos);
}

void check_alone(AbsorbStage, const AbsorbSettings&, std::string_view text, const Line& line, Pass) {
    FUZZ_CHECK(line.size() <= text.size());
}

void check_alone(LetterCaseStage, const LetterCaseSettings&, std::string_view text, const Line& line,
                 Pass) {
    FUZZ_CHECK(line.size() == text.size());
}

void check_alone(NonGripStage, const NonGripSettings& s, std::string_view text, const Line&, Pass p) {
    FUZZ_CHECK((p == Pass::Drop) ==
               (s.active && nongrip_each_string(text, s.strings, s.all_required, s.ignore_case)));
}

// Each stage of the list alone on a fresh copy of the line.
template <class... Stages>
void each_alone(StageList<Stages...>, const Settings& s, States& st, std::string_view text, Events& ev) {
    auto one = [&](auto stage) {
        using Stage = decltype(stage);
        Line line;
        line.reset(text);
        const Pass p = Stage::run(s.get<Stage>(), st.get<Stage>(), line, ev);
        check_alone(stage, s.get<Stage>(), text, line, p);
    };
    (one(Stages{}), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in = split_fuzz_input(data, size);
    OptionLists lists = build_option_lists(in.args);
    const Settings s = LineStages::read(lists);
    if (!growth_bounded(s, in.text.size())) return 0;

    Events ev = read_events(lists);
    States alone, chained;
    for_each_line(in.text, [&](std::string_view line) {
        each_alone(LineStages{}, s, alone, line, ev);
        Line chained_line;
        chained_line.reset(line);
        (void)run_line_stages(s, chained, chained_line, ev);
    });
    FUZZ_CHECK(ev.outcome == 0 || ev.outcome == 2);
    return 0;
}
