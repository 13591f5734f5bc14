// Stage: case (-t1 upper, else -t2 lower). Only the 26 ASCII letters change.
#pragma once
#include <string_view>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

struct LetterCaseSettings {
    bool active = false;    // -t1, or -t2
    bool to_upper = false;  // -t1 wins over -t2
};

struct LetterCaseState {};

LetterCaseSettings read_letter_case_settings(const OptionLists& lists);

// Index of the first letter that the conversion changes, or npos.
std::size_t first_case_change(std::string_view line, bool to_upper);

// No event; never drops the line.
Pass letter_case_stage(const LetterCaseSettings& s, LetterCaseState& st, Line& line, Events& ev);

using LetterCaseStage =
    StageOf<LetterCaseSettings, LetterCaseState, read_letter_case_settings, letter_case_stage>;
