// Where the lines of a run go: the one sink of the line loop and the fast
// path, so that both write, announce and count a line the same way. The
// output range, the limit and blank-line handling stay with the loop's
// output step, which decides whether a line reaches the sink at all.
#pragma once
#include <cstddef>
#include <string_view>

#include "engine/run.h"
#include "io/line_reader.h"
#include "io/out_stream.h"
#include "output/composer.h"
#include "text/case_block.h"

// One line of the ordinary pass: its header when one is due, the line as the
// output format composes it, counted as written. Inline: it is on the path
// of every line written.
inline void sink_line(Run& r, std::string_view text) {
    if (header_due(r)) before_output_line(r.routing, r.headers, r.current, r.from_command_line);
    write_output_line(*r.routing.decoration, *r.routing.output, text, r.s.format, r.output_number(),
                      r.sides.left, r.sides.right);
    count_lines_written(r.c, 1);
}

// Whole lines that pass the output unchanged (the fast path's, where the
// format adds nothing), with the run's case change; counted as having
// reached the output and as written.
inline void sink_unchanged_lines(Run& r, char* text, std::size_t bytes, std::size_t lines) {
    if (r.fast.case_change) convert_case_block(text, bytes, r.fast.case_change == 1);
    out_write_block(*r.routing.output, text, bytes);
    count_lines_out(r.c, static_cast<int32_t>(lines));
    count_lines_written(r.c, static_cast<int32_t>(lines));
}

// The copy's lines as they stand in the input's buffer. Into a pipe, a
// large block that is still its file's bytes as read (text mode found
// nothing to do in it) goes from the file inside the system: the bytes
// were seen (counted, their widths checked) but need not pass through the
// process a second time. Smaller blocks are written: they would not pay
// for the look at where the input stands.
inline void sink_copied_lines(Run& r, TextInput& in, char* text, std::size_t bytes, std::size_t lines) {
    constexpr std::size_t least_from_file = 32 * 1024;
    OutStream& out = *r.routing.output;
    if (r.fast.case_change == 0 && bytes >= least_from_file && out_takes_file_blocks(out)) {
        const int64_t at = file_offset_of(in, text, bytes);
        if (at >= 0) {
            out_write_file_block(out, text, bytes, in.fd, at);
            count_lines_out(r.c, static_cast<int32_t>(lines));
            count_lines_written(r.c, static_cast<int32_t>(lines));
            return;
        }
    }
    sink_unchanged_lines(r, text, bytes, lines);
}
