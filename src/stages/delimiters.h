// Stage: delimiters. The line is replaced by the text between a left (-d)
// and a right (-D) delimiter, the k-th -d paired with the k-th -D; the first
// pair that finds something wins, and a line that no pair finds is dropped.
// -n0 takes the last occurrences, -n1 keeps the delimiters, -C2/-C0 ignore
// case.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

struct DelimiterSearch {
    bool ignore_case = false;      // -C2 or -C0
    bool find_last = false;        // -n0
    bool with_delimiters = false;  // -n1
};

struct DelimitersSettings {
    bool active = false;  // some -d or -D value exists
    std::vector<std::string> lefts, rights;
    DelimiterSearch search;
};

struct DelimitersState {};

DelimitersSettings read_delimiters_settings(const OptionLists& lists);

// The result is always one stretch of the line: [start, start + length).
struct TextSpan {
    std::size_t start = 0, length = 0;
};

// The text between left and right (not both empty). Empty left: from the
// start of the line; empty right: to its end, final newline included.
std::optional<TextSpan> locate_between(std::string_view line, std::string_view left,
                                       std::string_view right, const DelimiterSearch& how);

// The first pair position that gives a result; a position whose delimiters
// are both empty (a shorter list counts as empty) gives the whole line.
std::optional<TextSpan> locate_pairs(std::string_view line, const std::vector<std::string>& lefts,
                                     const std::vector<std::string>& rights,
                                     const DelimiterSearch& how);

// Drop when no pair finds anything; otherwise event 5 (also for a whole line).
Pass delimiters_stage(const DelimitersSettings& s, DelimitersState& st, Line& line, Events& ev);

using DelimitersStage =
    StageOf<DelimitersSettings, DelimitersState, read_delimiters_settings, delimiters_stage>;
