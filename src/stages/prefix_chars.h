// Stage: prefix characters: -A text before every character.
#pragma once
#include "engine/events.h"
#include "engine/line.h"
#include "options/option_store.h"

struct PrefixCharsSettings {
    bool active = false;
};

struct PrefixCharsState {};

PrefixCharsSettings read_prefix_chars_settings(const OptionLists& lists);

// Returns Drop when the line is dropped; returns at once when inactive.
Pass prefix_chars_stage(const PrefixCharsSettings& s, PrefixCharsState& st, Line& line, Events& ev);
