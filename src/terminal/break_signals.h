// Breaks and the other signals that end or stop the process.
// (On Windows, break_signals_win32.cpp: the console's control handler.)
//
// Breaks: SIGINT and SIGQUIT only set the flag of io/break_flag.h; the
// terminal's interrupt and quit keys send them in raw mode too. SIGTERM and
// SIGHUP (a hung-up terminal sends it) do the same, marked as requests to
// end. The program looks at the flag wherever it spends time and runs the
// break routine there. A call that began to wait just after the last look
// (a read, a write, an open, a pause) is woken by a short repeating timer
// that the first break starts, so no break waits for the call to end by
// itself. A second break while the routine's clean-up runs ends the process
// at once (io/process_end.h: end_at_once).
//
// Once something needs undoing (raw mode, a sounding speaker), another
// signal whose default action ends the process gives the terminal its mode
// back and silences the speaker in its handler, and a stop request gives the
// shell its mode back while the process is stopped.
#pragma once

// Catches SIGINT, SIGQUIT, SIGTERM and SIGHUP (unless they are ignored)
// from now on.
void catch_breaks();
// The routine a noticed break runs; it never returns. Null: none.
void set_break_routine(void (*routine)(bool can_flush));
// True while the break routine runs.
bool breaking();

// Installs the handlers of ending and stop signals, once.
void guard_exits();
