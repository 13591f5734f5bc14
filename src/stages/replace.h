// Stage: replacement. -q/-r pairs search with case significant, then -Q/-R
// pairs with case ignored, the k-th search string paired with the k-th
// replacement (a value without a partner is ignored). -j1/-j2 give the mode
// of the -q/-r pairs by position, -j3/-j4 that of the -Q/-R pairs: every
// occurrence, or only at the start of the line.
//
// Lengths are plain sizes: a replacement may make a line longer than the
// widest line the reader delivers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

// One replacement pass: the pairs in order, each working on the result of
// the one before.
struct ReplacePass {
    bool active = false;  // both lists non-empty
    std::vector<std::string> search, replacement;  // as given
    std::vector<int> modes;  // by position: 0 every occurrence, 1 only at the start
    bool ignore_case = false;
};

struct ReplaceSettings {
    bool active = false;
    ReplacePass exact;   // -q/-r with -j1/-j2
    ReplacePass folded;  // -Q/-R with -j3/-j4
};

struct ReplaceState {
    std::string saved;  // the input of a pass, kept when the line is rewritten
};

ReplaceSettings read_replace_settings(const OptionLists& lists);

// Occurrences that replace_all replaces: left to right, not overlapping; a
// failed partial match does not hide an occurrence starting inside it. 0
// when the line or the search string is empty.
std::size_t count_occurrences(std::string_view line, std::string_view search, bool ignore_case);

// The exact length of replace_all's result.
std::size_t predicted_length(std::string_view line, std::string_view search,
                             std::string_view replacement, bool ignore_case);

// Every occurrence replaced; the replacement text is never rescanned and is
// inserted as given. An empty search string changes nothing.
std::string replace_all(std::string_view line, std::string_view search, std::string_view replacement,
                        bool ignore_case);

// The replacement in place of a search string that starts the line; an
// empty search string always matches, putting the replacement in front.
std::string replace_prefix(std::string_view line, std::string_view search,
                           std::string_view replacement, bool ignore_case);

// The pairs of one pass applied in order.
std::string replace_pairs(std::string_view line, const ReplacePass& pass);

// The process-wide work buffer: capacity in characters, 0 before first use.
std::size_t replace_buffer_capacity();

// Event 6 for every pass whose result equals its input.
Pass replace_stage(const ReplaceSettings& s, ReplaceState& st, Line& line, Events& ev);

using ReplaceStage = StageOf<ReplaceSettings, ReplaceState, read_replace_settings, replace_stage>;
