// Stage: non-grip test. The -~ values and every plain string after the
// options delete the lines that contain them (-J2/-J0: all must occur;
// -C1/-C0: case ignored). The stage only decides; the loop drops the line
// (event 16) or, under -=, hands it to the environment editor regardless.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"
#include "text/multi_match.h"

struct NonGripSettings {
    bool active = false;               // some non-grip string exists
    std::vector<std::string> strings;  // -~ values, then the plain strings
    bool all_required = false;         // -J2 or -J0
    bool ignore_case = false;          // -C1 or -C0
};

struct NonGripState {
    // The non-grip strings compiled for the run: built at the first test
    // and freed with the run's state.
    MultiMatcherPtr matcher;
};

NonGripSettings read_nongrip_settings(const OptionLists& lists);

// The run's matcher of the non-grip strings, built at the first call; null
// when there are none.
MultiMatcher* nongrip_matcher(const NonGripSettings& s, NonGripState& st);

// True when the line is to be deleted: it holds one of the run's strings
// (all of them under -J2/-J0). An empty string is never found, and nothing
// is found in an empty line. One pass over the line, through the run's
// matcher.
bool nongrip_line(const NonGripSettings& s, NonGripState& st, std::string_view line);

// Drop: the line is to be deleted. Raises no event itself.
Pass nongrip_stage(const NonGripSettings& s, NonGripState& st, Line& line, Events& ev);

using NonGripStage = StageOf<NonGripSettings, NonGripState, read_nongrip_settings, nongrip_stage>;
