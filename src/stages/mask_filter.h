// Stage: mask filter. The line is reduced to the occurrences of the -m
// strings that stand between pre-marks (-k; by default a space, a newline or
// a line end), joined in line order, each separated from the one before it by
// the character in front of it normalised to the first post-mark (-K).
// -C3/-C0 make the search ignore case. A line without a kept occurrence
// becomes empty and goes on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stages/events.h"
#include "stages/line.h"
#include "options/option_store.h"
#include "stages/stage.h"

// A set of mark characters with a lookup table.
struct MarkSet {
    std::string chars;  // in the order given; chars[0] is the normalised separator
    bool has[256] = {};
    bool contains(char c) const { return has[static_cast<unsigned char>(c)]; }
};

// The characters of the -k or -K values: none given gives a space and a
// newline; otherwise each value modulo 256 in order, a value of 0 ending the
// set (so a first 0 gives the empty set), non-zero multiples of 256 adding
// nothing.
std::string mark_set(const OptList& values);
MarkSet make_mark_set(std::string_view chars);

// Scratch space reused from line to line.
struct MaskWork {
    std::vector<uint8_t> flags;
    std::string out;
};

struct MaskFilterSettings {
    bool active = false;             // some -m value exists
    std::vector<std::string> masks;  // -m values, command-line order
    MarkSet pre;                     // -k
    MarkSet post;                    // -K
    bool ignore_case = false;        // -C3 or -C0
};

struct MaskFilterState {
    MaskWork work;
};

MaskFilterSettings read_mask_filter_settings(const OptionLists& lists);

// Event 8 when something was kept; never drops the line.
Pass mask_filter_stage(const MaskFilterSettings& s, MaskFilterState& st, Line& line, Events& ev);

using MaskFilterStage =
    StageOf<MaskFilterSettings, MaskFilterState, read_mask_filter_settings, mask_filter_stage>;
