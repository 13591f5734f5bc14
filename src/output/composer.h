// The output line composer: prefix and suffix strings, numbering, side texts,
// folding at a column width and padding.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "options/option_store.h"
#include "io/out_stream.h"

enum class PadMode { Off = 0, PadWrap = 1, Pad = 2 };
enum class NumberingMode { Off = 0, OutputLines = 1, InputLines = 2 };

struct OutputFormat {
    OptList prefixes;        // -b
    OptList suffixes;        // -e
    OptList begin_strings;   // -B
    OptList end_strings;     // -E
    int16_t width = -1;      // -w; 0 or less: no width
    bool protect_words = false;
    PadMode pad_mode = PadMode::Off;
    NumberingMode numbering = NumberingMode::Off;
    int16_t number_base = 0;
};

OutputFormat read_output_format(const OptionLists& lists);

// Writes each string back to back; a leading '#' becomes `number` when
// numbering is on.
void write_option_strings(OutStream& stream, const OptList& strings, int32_t number,
                          bool numbering_on);

// Writes one output line and returns the number of pieces written.
int write_output_line(OutStream& decoration, OutStream& output, std::string_view line,
                      const OutputFormat& format, int32_t number, std::string_view left_text,
                      std::string_view right_text);

bool write_padded(OutStream& stream, std::string_view text, int width);
