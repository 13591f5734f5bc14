// The settings of a run, read once from the option store at its start, and
// the state that changes as the run proceeds. Nothing in the line loop reads
// the option store.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "env/env_edit.h"
#include "console/key_read.h"
#include "console/screen.h"
#include "engine/outcome.h"
#include "options/option_store.h"
#include "output/composer.h"
#include "stages/absorb.h"
#include "stages/delimiters.h"
#include "stages/grip.h"
#include "stages/letter_case.h"
#include "stages/letters.h"
#include "stages/mask_filter.h"
#include "stages/nongrip.h"
#include "stages/prefix_chars.h"
#include "stages/replace.h"
#include "stages/tabs.h"
#include "stages/toggles.h"
#include "stages/trim.h"
#include "stages/words.h"

// The loop's own settings: -:, -c, ranges, limit and blank lines.
struct LoopSettings {
    std::vector<std::string> command_lines;
    bool commands_only = false;     // -c
    RangeList in_ranges;
    bool in_per_file = false;
    RangeList out_ranges;
    bool out_per_file = false;
    int limit = -1;                 // -N; -1: no limit
    bool limit_per_file = false;
    bool y0 = false, y1 = false;    // yank repeated / all blank lines
    bool Y0 = false, Y1 = false;    // paragraphs / newlines to blanks
};

LoopSettings read_loop_settings(const OptionLists& lists);

struct RunSettings {
    LoopSettings loop;
    OutputFormat format;
    OutcomeSettings outcome;
    bool memory_report = false;     // -X99
    KeyReadSettings key;
    ScreenSettings screen;
    EnvSettings env;

    TogglesSettings toggles;
    LettersSettings letters;
    WordsSettings words;
    DelimitersSettings delimiters;
    ReplaceSettings replace;
    GripSettings grip;
    MaskFilterSettings mask;
    TabsSettings tabs;
    TrimSettings trim;
    AbsorbSettings absorb;
    LetterCaseSettings letter_case;
    PrefixCharsSettings prefix_chars;
    NonGripSettings nongrip;
};

struct StageStates {
    TogglesState toggles;
    LettersState letters;
    WordsState words;
    DelimitersState delimiters;
    ReplaceState replace;
    GripState grip;
    MaskFilterState mask;
    TabsState tabs;
    TrimState trim;
    AbsorbState absorb;
    LetterCaseState letter_case;
    PrefixCharsState prefix_chars;
    NonGripState nongrip;
};

// Reads the settings of the line stages, from the toggles to the non-grip
// step.
void read_line_stage_settings(const OptionLists& lists, RunSettings& s);

struct Counters {
    int32_t lines_in = 0;
    int32_t lines_in_file = 0;
    int32_t lines_out = 0;
    int32_t lines_out_file = 0;
    int32_t lines_written = 0;
};
