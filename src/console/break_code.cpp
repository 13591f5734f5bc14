#include "console/break_code.h"

#include "terminal/console_services.h"
#include "io/process_end.h"

namespace {

// One value for the whole invocation: later runs keep it unless they give
// their own.
int16_t process_break_code = 0;

// Ends the process with the break exit code through its one end, which
// silences the speaker, gives the terminal its mode back and writes out what
// is buffered; nothing else is written.
[[noreturn]] void break_routine(bool can_flush) {
    end_process(process_break_code & 0xff, can_flush);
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
