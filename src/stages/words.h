// Stage: word positions: -s/-S cut a line by word positions.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct WordsSettings {
    bool active = false;
};

struct WordsState {};

WordsSettings read_words_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass words_stage(const WordsSettings& s, WordsState& st, Line& line, Events& ev);
