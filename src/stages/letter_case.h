// Stage: case: -t1 upper, -t2 lower.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct LetterCaseSettings {
    bool active = false;
};

struct LetterCaseState {};

LetterCaseSettings read_letter_case_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass letter_case_stage(const LetterCaseSettings& s, LetterCaseState& st, Line& line, Events& ev);
