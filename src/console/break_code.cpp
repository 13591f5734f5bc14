#include "console/break_code.h"

#include "terminal/console_services.h"
#include "io/break_flag.h"
#include "io/process_end.h"

namespace {

// One value for the whole invocation: later runs keep it unless they give
// their own.
int16_t process_break_code = 0;

// Ends the process through its one end, which silences the speaker, gives
// the terminal its mode back, drops an unfinished in-place rewrite, writes
// out what is buffered and keeps the environment changes; nothing else is
// written. The break exit code is the exit status, except 0: a status of 0
// would tell a calling script that the interrupted run succeeded, so the
// process ends by the break's own signal instead, as any interrupted
// program does (the shell sees 130 for Ctrl-C and stops its script). A
// request to end (SIGTERM, SIGHUP) always ends it by its own signal.
[[noreturn]] void break_routine(bool can_flush) {
    const bool by_signal = break_is_end_request || process_break_code == 0;
    end_after_signal(process_break_code & 0xff, by_signal ? break_signal : 0, can_flush);
}

}  // namespace

int16_t break_exit_code() { return process_break_code; }

void install_break_handler(const ScreenSettings& s) {
    if (s.has_break_code) process_break_code = s.break_code;
    ConsoleServices& con = console();
    con.break_check_on();
    con.set_break_handler(break_routine);
}

void start_break_handling() { install_break_handler(ScreenSettings{}); }
