// A break (Ctrl-C, Ctrl-\) as every layer sees it; SIGTERM and SIGHUP come
// the same way.
//
// The terminal layer's signal handler only sets break_signalled. Every place
// where the program may spend time looks at it: each buffer read or written,
// each line, each open, each folder entry, each wait, and the end of every
// input (a break that comes with the end of piped input must not be lost to
// it). A look is a load of one flag, so it can stand in the line loop.
//
// The response is the break routine: it ends the process and never returns.
// It is handed the break once; a break noticed again while it runs (its
// clean-up may itself write or wait) is left to it. Its clean-up writes out
// what the streams hold, which waits for a reader that is slow, and may wait
// for a lock; a second break ends the process at once, the way the first
// was to end it (io/process_end.h), so nothing that never comes can keep
// the process from ending. A second break that comes before the clean-up
// began gives up the output that waits (see break_repeated).
#pragma once
#include <csignal>

// 0: no break; 1: a break; 2: another one came after it.
extern volatile std::sig_atomic_t break_signalled;
// The signal of the first break, as the terminal layer caught it, and
// whether it asks the process to end (SIGTERM, SIGHUP) rather than being a
// break key (SIGINT, SIGQUIT): a request to end gets the clean-up of a break
// and then ends the process by its own signal whatever the break exit code.
extern volatile std::sig_atomic_t break_signal;
extern volatile std::sig_atomic_t break_is_end_request;

// `can_flush` is false when a write was cut short by the break: what the
// streams hold must not follow the part that went out.
using BreakResponse = void (*)(bool can_flush);
// Set by the terminal layer once breaks are caught; none until then (the
// unit tests run without).
void set_break_response(BreakResponse response);

// Hands a signalled break to the response; returns when there is none, no
// response is set, or the response already runs.
void respond_to_break(bool can_flush);

// True while the response runs and a further break has come: output that
// still waits to be written is then dropped.
bool break_repeated();

inline void check_break(bool can_flush = true) {
    if (break_signalled) respond_to_break(can_flush);
}
