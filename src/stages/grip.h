// Stage: grip step. The -g strings select lines under the -G compare mode
// (-J1/-J0: all strings must match); -! lets a number of lines after each
// gripped line pass as well.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"
#include "text/compare.h"
#include "text/multi_match.h"

struct GripSettings {
    bool active = false;               // some -g value exists
    std::vector<std::string> strings;  // -g values, command-line order
    CompareMode mode = default_compare_mode;  // first -G
    bool all_required = false;         // -J1 or -J0
    int16_t window = 0;                // first -!; negative acts as 0
};

struct GripState {
    // Non-gripped lines accepted since the last gripped line. It starts at
    // the window size, so nothing passes through the window before the
    // first gripped line of the run.
    int16_t since_grip = 0;
    bool started = false;
    // The grip strings compiled for the run when the mode looks for plain
    // strings (finds_plain_string): built at the first test and freed with
    // the run's state, so the run leaves memory as it found it.
    MultiMatcherPtr matcher;
};

GripSettings read_grip_settings(const OptionLists& lists);

// True when the line is gripped; an empty line never is.
bool grip_test(std::string_view line, const std::vector<std::string>& strings, CompareMode mode,
               bool all_required);

// The run's matcher of the grip strings, built at the first call; null when
// the mode is not one the matcher answers (equality, blank normalisation,
// wildcards), which compare each string in turn.
MultiMatcher* grip_matcher(const GripSettings& s, GripState& st);

// grip_test for the run's strings and mode, through the run's matcher where
// the mode allows it: the same answer in one pass over the line.
bool grip_line(const GripSettings& s, GripState& st, std::string_view line);

// Events 7 (gripped) and 21 (dropped outside the window).
Pass grip_stage(const GripSettings& s, GripState& st, Line& line, Events& ev);

// The parts of the stage that the line loop's buffer search shares, so that
// both keep one set of window rules: the window's start for the run, the
// verdict on a line once its grip test is known, and whether lines after a
// gripped one still pass without a test.
void grip_begin(const GripSettings& s, GripState& st);
Pass grip_verdict(const GripSettings& s, GripState& st, bool gripped, Events& ev);
inline bool grip_window_open(const GripSettings& s, const GripState& st) { return st.since_grip < s.window; }

using GripStage = StageOf<GripSettings, GripState, read_grip_settings, grip_stage>;
