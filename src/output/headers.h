// The input headers and progress lines of a run ("INPUT [n]: NAME", "NONE
// [n]: NAME", "SCAN [n]: NAME"): when each is due and how it is written.
// The routing says where they go; the current input says what they name.
#pragma once
#include <cstdint>
#include <string_view>

#include "inputs/input_list.h"
#include "output/routing.h"

struct HeaderState {
    int16_t input_number = 0;
    bool output_since_header = false;
    bool header_written = false;
};

// A header is due before the next line written: headers go somewhere and
// none has been written since the last header was.
inline bool header_due(const OutputRouting& r, const HeaderState& st) {
    return r.header_stream && !st.output_since_header;
}

// A new input's turn: the blank line after the last input's output, its
// progress line and, with a header for every input, its header.
void begin_input(const OutputRouting& r, HeaderState& st, const CurrentInput& in,
                 bool command_lines_pending, bool stdin_suppressed);
// The -: lines are over: the input after them counts as an input of its own.
void end_command_lines(const OutputRouting& r, HeaderState& st, const CurrentInput& in);
// Before a line is written: the header, when one is due.
void before_output_line(const OutputRouting& r, HeaderState& st, const CurrentInput& in,
                        bool command_line_active);
