// Stage: replacement. -q/-r pairs search with case significant, then -Q/-R
// pairs with case ignored, the k-th search string paired with the k-th
// replacement (a value without a partner is ignored). -j1/-j2 give the mode
// of the -q/-r pairs by position, -j3/-j4 that of the -Q/-R pairs: every
// occurrence, or only at the start of the line.
//
// Occurrences are found left to right and do not overlap; a failed partial
// match does not hide an occurrence starting inside it. The replacement is
// inserted as given and never searched again. An empty search string
// replaces nothing in the every-occurrence mode, and in the start-of-line
// mode always matches, putting the replacement in front of the line.
//
// Lengths are plain sizes: a replacement may make a line longer than the
// widest line the reader delivers.
#pragma once
#include <cstddef>
#include <string>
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

// The process-wide work buffer: capacity in characters, 0 before first use.
std::size_t replace_buffer_capacity();

// Event 6 for every pass whose result equals its input.
Pass replace_stage(const ReplaceSettings& s, ReplaceState& st, Line& line, Events& ev);

using ReplaceStage = StageOf<ReplaceSettings, ReplaceState, read_replace_settings, replace_stage>;
