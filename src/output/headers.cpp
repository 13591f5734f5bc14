/*
 * Writes the headers and scan lines that name each input. begin_input and end_command_lines
 * advance the shared HeaderState counter and may write an every-input header at once.
 * before_output_line writes a header only when one is due, before the first output line of an
 * input. On standard error these lines end by clearing to the end of the line and a carriage
 * return.
 */
#include "output/headers.h"

#include "terminal/console_services.h"

namespace {

bool is_error_stream(const OutStream* s) { return s == &standard_error(); }

enum class HeaderKind { CommandLines, Input };

// The header of the current input, or of the -: lines.
void write_header(OutStream& s, HeaderKind kind, int number, const CurrentInput& in) {
    const std::string_view name = in.name;
    const bool opened = in.stream != nullptr, is_stdin = in.is_stdin;
    if (kind == HeaderKind::CommandLines) {
        out_write(s, "INPUT [");
        out_number(s, number);
        out_write(s, "]: CMD LINE:");
    } else if (is_stdin) {
        out_write(s, "INPUT [");
        out_number(s, number);
        out_write(s, "]: STDIN:");
    } else if (!opened) {
        out_write(s, "NONE [");
        out_number(s, number);
        out_write(s, "]: ");
        out_name(s, name);
    } else {
        out_write(s, "INPUT [");
        out_number(s, number);
        out_write(s, "]: ");
        out_name(s, name);
    }
    if (is_error_stream(&s)) {
        console().clear_to_eol(s);
        out_char(s, '\r');
    } else {
        out_char(s, '\n');
    }
}

}  // namespace

void begin_input(const OutputRouting& r, HeaderState& st, const CurrentInput& in,
                 bool command_lines_pending, bool stdin_suppressed) {
    // With every-input headers, a blank line separates this input's header from the previous
    // input's output.
    if (r.header_mode == HeaderMode::EveryInput && st.output_since_header)
        out_char(*r.header_stream, '\n');
    if (r.scan_lines) {
        OutStream& e = standard_error();
        out_write(e, "SCAN [");
        out_number(e, st.input_number);
        out_write(e, "]: ");
        out_name(e, in.name);
        console().clear_to_eol(e);
        out_char(e, '\r');
    }
    st.output_since_header = false;
    // Numbers start at 1: the header shows the value after this increment, while the scan line
    // above shows the value before it.
    st.input_number = static_cast<int16_t>(st.input_number + 1);
    st.header_written = false;
    // Suppressed standard input gets no header here; because header_written stays false,
    // before_output_line can still write one when output follows.
    if (r.header_mode == HeaderMode::EveryInput && !(stdin_suppressed && in.is_stdin)) {
        write_header(*r.header_stream, command_lines_pending ? HeaderKind::CommandLines : HeaderKind::Input,
                     st.input_number, in);
        st.header_written = true;
    }
}

void end_command_lines(const OutputRouting& r, HeaderState& st, const CurrentInput& in) {
    st.output_since_header = false;
    st.input_number = static_cast<int16_t>(st.input_number + 1);
    st.header_written = false;
    if (r.header_mode == HeaderMode::EveryInput) {
        out_char(*r.header_stream, '\n');
        write_header(*r.header_stream, HeaderKind::Input, st.input_number, in);
        st.header_written = true;
    }
}

void before_output_line(const OutputRouting& r, HeaderState& st, const CurrentInput& in,
                        bool command_line_active) {
    if (!header_due(r, st)) return;
    if (r.header_mode == HeaderMode::OnOutput) out_char(*r.header_stream, '\n');
    if (!st.header_written)
        write_header(*r.header_stream, command_line_active ? HeaderKind::CommandLines : HeaderKind::Input,
                     st.input_number, in);
    st.header_written = true;
    st.output_since_header = true;
    // The header on standard error ended with '\r', so a newline keeps the next line from
    // overwriting it.
    if (is_error_stream(r.header_stream)) out_char(*r.header_stream, '\n');
}
