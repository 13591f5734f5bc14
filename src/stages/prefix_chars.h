// Stage: prefix characters (-A): the joined -A text is written in front of
// every character of the line; the final newlines become one. A text that
// begins with the byte 255 and a placeholder character is the duplicate
// form: in each character's prefix the placeholder stands for the character.
#pragma once
#include <string>
#include <string_view>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

inline constexpr char duplicate_form_lead = static_cast<char>(255);

struct PrefixCharsSettings {
    bool active = false;   // the joined -A text is not empty
    std::string text;      // the joined -A text
};

struct PrefixCharsState {
    std::string out;       // the new line is built here, then swapped in
};

PrefixCharsSettings read_prefix_chars_settings(const OptionLists& lists);

// Builds the new line for `line` into `out` (replacing its content).
void prefix_chars(std::string_view line, std::string_view text, std::string& out);

// Event 13 for every line; never drops the line.
Pass prefix_chars_stage(const PrefixCharsSettings& s, PrefixCharsState& st, Line& line, Events& ev);

using PrefixCharsStage =
    StageOf<PrefixCharsSettings, PrefixCharsState, read_prefix_chars_settings, prefix_chars_stage>;
