// Stage: letter positions. -l (on from position #) and -L (off after
// position #) keep only the chosen characters of a line. A run of newlines
// at the very end of a line is no position and is never removed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

struct LettersSettings {
    bool active = false;
    RangeList off;  // 0-based positions to delete (build_ranges, off form)
};

struct LettersState {};

LettersSettings read_letters_settings(const OptionLists& lists);

// Number of characters cut_letters would remove.
std::size_t count_letters_cut(std::string_view line, const RangeList& off);
// Removes the characters in the off ranges; returns how many.
std::size_t cut_letters(std::string& line, const RangeList& off);

// Event 3 when characters were removed. The line is copied only then.
Pass letters_stage(const LettersSettings& s, LettersState& st, Line& line, Events& ev);

using LettersStage = StageOf<LettersSettings, LettersState, read_letters_settings, letters_stage>;
