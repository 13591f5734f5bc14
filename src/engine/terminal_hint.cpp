#include "engine/terminal_hint.h"

#include "engine/run.h"
#include "io/line_reader.h"
#include "io/out_stream.h"

namespace {
bool hinted = false;  // once per process, whatever the number of runs

// A run that speaks to the screen first (ans=$(vorel '-BName? ' -N1)) has
// told its user what it waits for.
bool wrote_to_screen(const Run& r) {
    return !r.s.format.begin_strings.empty() || r.s.screen.active || r.s.key.active || r.routing.path_mode >= 0;
}
}  // namespace

void hint_terminal_input(const Run& r) {
    if (hinted || !r.inputs.stdin_by_default || r.inputs.stdin_suppressed || r.routing.warnings_off) return;
    if (wrote_to_screen(r)) return;
    OutStream& err = standard_error();
    if (!in_is_terminal(standard_input()) || !out_is_terminal(err)) return;
    hinted = true;
    out_write(err, "vorel: reading lines from the terminal; end with Ctrl-D, name files with -f\n");
    flush_all_streams();
}
