// The many-string matcher against the per-string tests it stands in for:
// holds_any and holds_all against the non-grip rule string by string and
// grip_test (modes 1 and 3) on every engine, find_any against the earliest
// end of any string, and, when no string holds a newline, find_line_hits
// against holds_any line by line.
//
// Input: byte 0 picks case folding (bit 0) and the empty-string rule (bit
// 1); the rest is strings separated by zero bytes, then, after a pair of
// zero bytes, the text (its lines are tested one by one, and the whole of
// it is the buffer).
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "stages/grip.h"
#include "support/nongrip_reference.h"
#include "text/compare.h"
#include "text/multi_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool fold = data[0] & 1;
    const EmptyString empty = data[0] & 2 ? EmptyString::InEveryLine : EmptyString::NeverFound;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut = rest.find(std::string_view("\0\0", 2));
    const std::string_view list = cut == std::string_view::npos ? rest : rest.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
    std::vector<std::string> strings;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find('\0', at), list.size());
        strings.emplace_back(list.substr(at, end - at));
        at = end + 1;
        if (strings.size() == 200) break;
    }

    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }

    bool has_empty = false, has_newline = false;
    std::size_t earliest = std::string_view::npos;
    for (const std::string& s : strings) {
        has_empty |= s.empty();
        has_newline |= s.find('\n') != std::string::npos;
        const std::size_t at = find_text(text, s, fold);
        if (at != text_not_found) earliest = std::min(earliest, at + s.size());
    }

    for (MatchEngine engine : {MatchEngine::Chosen, MatchEngine::Library, MatchEngine::Own, MatchEngine::Small}) {
        MultiMatcherPtr m = build_multi_matcher(strings, {fold, empty, engine});
        std::vector<bool> held;
        for (std::string_view line : lines) held.push_back(holds_any(*m, line));
        if (!has_newline) {
            // Each hit names a line that holds a string, each such line once, in order.
            std::size_t line = 0, line_end = 0;
            for (const uint32_t h : find_line_hits(*m, text)) {
                FUZZ_CHECK(h < text.size());
                std::size_t start = line_end;
                while (line < lines.size() && start + lines[line].size() <= h) {
                    FUZZ_CHECK(!held[line]);
                    start += lines[line++].size();
                }
                FUZZ_CHECK(line < lines.size() && held[line]);
                line_end = start + lines[line++].size();
            }
            for (; line < lines.size(); ++line) FUZZ_CHECK(!held[line]);
        }
        for (std::string_view line : lines)
            for (bool all : {false, true}) {
                const bool want = empty == EmptyString::InEveryLine ? grip_test(line, strings, fold ? 3 : 1, all)
                                                                    : nongrip_each_string(line, strings, all, fold);
                FUZZ_CHECK((all ? holds_all(*m, line) : holds_any(*m, line)) == want);
            }
        const std::size_t got = find_any(*m, text);
        if (has_empty && empty == EmptyString::InEveryLine) {
            FUZZ_CHECK(got == (text.empty() ? text_not_found : 0));
        } else if (earliest == std::string_view::npos) {
            FUZZ_CHECK(got == text_not_found);
        } else {
            bool occurrence = false;
            for (const std::string& s : strings)
                occurrence |= !s.empty() && got != text_not_found && got + s.size() == earliest &&
                              find_text(text.substr(got, s.size()), s, fold) == 0;
            FUZZ_CHECK(occurrence);
        }
    }
    return 0;
}
