// What -x asks for and the end-of-run replacements of the outcome (-x20,
// -#, -.), read from the option store at the start of a run.
#pragma once
#include <cstdint>

#include "options/option_store.h"
#include "stages/events.h"

Events read_events(const OptionLists& lists);

// The end-of-run replacements of the outcome.
struct OutcomeSettings {
    bool count_lines = false;   // -x20
    int16_t number_sum = 0;     // sum of the -# numbers
    int number_count = 0;       // how many -#
    bool has_forced = false;    // -. given
    int16_t forced = 0;         // sum of the -. numbers
};

OutcomeSettings read_outcome_settings(const OptionLists& lists);

// -x20 from the run's counters (taken after the whole run).
void apply_line_count(const OutcomeSettings& s, Events& ev, int32_t lines_written,
                      int32_t in_count);
