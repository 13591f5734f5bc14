// Stage: word positions. -s (on from word #) and -S (off after word #) keep
// only the chosen words. Words are runs of characters other than space and
// tab; a run of newlines at the very end of a line belongs to no word and is
// never removed. A cut runs from the first character of its first word to
// the last character of its last word (blanks between the words go with
// them), or to the end of the line before its final newlines when the range
// is open or the line has too few words; a range whose first word is
// missing cuts nothing.
#pragma once
#include <cstddef>
#include <vector>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

struct WordsSettings {
    bool active = false;
    RangeList off;  // 0-based word numbers to delete (build_ranges, off form)
};

struct WordSpan {
    std::size_t from, to;  // characters [from, to) of the line
};

struct WordsState {
    std::vector<WordSpan> spans;  // scratch, reused from line to line
};

WordsSettings read_words_settings(const OptionLists& lists);

// Event 4 when characters were removed. The line is copied only then.
Pass words_stage(const WordsSettings& s, WordsState& st, Line& line, Events& ev);

using WordsStage = StageOf<WordsSettings, WordsState, read_words_settings, words_stage>;
