// The line stages in their fixed order, from the password toggles to the
// non-grip test: the one place that order is written. The settings are read
// by folding over this list, the line loop runs it on every line, the fast
// paths ask it which stages are active, and the fuzz target runs the same
// list.
#pragma once
#include <cstddef>

#include "stages/absorb.h"
#include "stages/delimiters.h"
#include "stages/grip.h"
#include "stages/letter_case.h"
#include "stages/letters.h"
#include "stages/mask_filter.h"
#include "stages/newlines.h"
#include "stages/nongrip.h"
#include "stages/prefix_chars.h"
#include "stages/replace.h"
#include "stages/stage.h"
#include "stages/tabs.h"
#include "stages/toggles.h"
#include "stages/trim.h"
#include "stages/words.h"

using LineStages = StageList<TogglesStage, LettersStage, WordsStage, DelimitersStage, ReplaceStage,
                             GripStage, MaskFilterStage, TabsStage, TrimStage, NewlinesStage,
                             AbsorbStage, LetterCaseStage, PrefixCharsStage, NonGripStage>;

// What the line stages make of a line.
enum class StageVerdict {
    Keep,     // it goes on to the output step
    Drop,     // a stage before the non-grip step dropped it
    NonGrip,  // it holds a non-grip string (the loop deletes it, or under
              // -= hands it to the environment editor all the same)
};

inline StageVerdict run_line_stages(const LineStages::Settings& s, LineStages::States& st, Line& line,
                                    Events& ev) {
    const std::size_t dropped_by = LineStages::run(s, st, line, ev);
    if (dropped_by == LineStages::size) return StageVerdict::Keep;
    return dropped_by == LineStages::position<NonGripStage> ? StageVerdict::NonGrip : StageVerdict::Drop;
}
