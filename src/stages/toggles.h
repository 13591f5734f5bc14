// Stage: password toggles. The -p/-P values are marker lines expected one
// after another; each matched marker flips the input between on and off. A
// -p marker line is dropped, a -P marker line passes. Empty values flip the
// input without needing a line. -M picks the compare mode, -+2 makes the last
// two markers repeat for ever.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"
#include "text/compare.h"

inline constexpr int toggle_none = -1;

struct ToggleMarker {
    std::string text;
    char letter = 'p';          // 'p' or 'P'
    int next = toggle_none;     // index of the successor
};

// The markers in command-line order with their successors; the cyclic
// closure of -+2 is already applied (it may add one copied marker).
using ToggleList = std::vector<ToggleMarker>;

struct TogglesSettings {
    bool active = false;        // some -p or -P value exists
    ToggleList markers;
    CompareMode mode = default_compare_mode;  // first -M
};

// Lives for one run: it carries over from one input file to the next and
// starts afresh with the next run.
struct TogglesState {
    int next = 0;               // the marker waited for; toggle_none: used up
    bool input_on = true;
};

TogglesSettings read_toggles_settings(const OptionLists& lists);

// Builds the marker list from the -p/-P nodes (in order) and, when `cyclic`,
// closes it into a loop over its last two markers.
ToggleList build_toggle_list(const OptList& nodes, bool cyclic);

// One line against the waited-for marker: 0 no marker matched, 1 a -p marker,
// 2 a -P marker. Updates `next` and `input_on`.
int toggle_step(std::string_view line, const ToggleList& markers, CompareMode mode, int& next,
                bool& input_on);

// Event 2 for a marker line; drops a -p marker line and every other line
// while the input is off.
Pass toggles_stage(const TogglesSettings& s, TogglesState& st, Line& line, Events& ev);

using TogglesStage = StageOf<TogglesSettings, TogglesState, read_toggles_settings, toggles_stage>;
