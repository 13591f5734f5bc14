// Stage: letter positions: -l/-L cut a line by character positions.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct LettersSettings {
    bool active = false;
};

struct LettersState {};

LettersSettings read_letters_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass letters_stage(const LettersSettings& s, LettersState& st, Line& line, Events& ev);
