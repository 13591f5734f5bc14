// The end of the process, in one place.
//
// The process ends in one of three ways: normally (main hands its status to
// end_process), after a signal (the break routine hands the break exit code,
// or the signal to end by, to end_after_signal), or on a fatal condition
// (fail_with_message: a message and status 1). All three run the same short
// list of clean-up actions first. Each action is registered by the layer
// that owns what it cleans up, when it first has something to clean up, and
// the actions run in this fixed order:
//
//   1. SilenceSpeaker    the speaker stops at once (terminal layer)
//   2. RestoreTerminal   the terminal gets its own mode back, and the cells
//                        the countdown wrote over are blanked again (terminal
//                        layer), before anything below can block on a full pipe
//   3. DiscardReplacement a -^ file being rewritten in place keeps its old
//                        content: the unfinished new one is dropped and its
//                        temporary file removed (io layer), before the flush
//                        below could write more into it
//   4. FlushStreams      written output leaves the buffers (the entry); left
//                        out when a break interrupted a write that could not
//                        complete, so that nothing is written twice
//   5. KeepEnvChanges    the environment changes of a run that a signal or a
//                        fatal error cut short are stored for the shells
//                        (environment layer)
//   6. RemoveOwnEnvImage the stored image of the program's own environment
//                        block is of no use once it ends (environment layer)
//
// Each action runs at most once. An action that itself ends the process
// fatally (a flush whose write fails) ends it through fail_with_message, which
// runs the actions not yet run; so every action still gets its turn.
//
// After a signal the clean-up is quiet and keeps the end it was given: the
// reader or the terminal may be gone with the signal (a closed pipe, a
// hung-up terminal), so an error met on the way is not reported, and a fatal
// end that starts inside an action runs the actions after it and then ends
// the process as the signal's end would have. SIGPIPE is ignored for it.
//
// Signals are asynchronous only up to a flag: the handlers of the breaks
// (SIGINT, SIGQUIT) and of the requests to end (SIGTERM, SIGHUP) set it, and
// the program runs the break routine where it next looks at the flag
// (io/break_flag.h), outside the handler; so none of the actions above ever
// runs inside a signal handler. Two things do run there, in the terminal
// layer. A second break during the clean-up ends the process at once, the
// way the clean-up was to end it, after only the actions registered with
// on_abrupt_end (each safe inside a handler: terminal mode, speaker,
// temporary file). And another signal that ends the process by its default
// action (SIGPIPE, SIGALRM, ...) gives the terminal its mode back and
// silences the speaker in its handler, then lets the signal end the process.
//
// A process that ends some other way, by returning from a main that does not
// call end_process (the test runner's), runs the list as it exits.
//
// Nothing here allocates: memory may be what ran out. An action that needs
// memory and finds none ends fatally in its turn, and the actions after it
// still run.
#pragma once
#include <cstddef>

enum class EndStep { SilenceSpeaker, RestoreTerminal, DiscardReplacement, FlushStreams,
                     KeepEnvChanges, RemoveOwnEnvImage };

using EndAction = void (*)();

// Adds `action` to the step; the same action registered again is kept once.
// Several actions of one step run in the order they were registered.
void on_process_end(EndStep step, EndAction action);

// Runs the clean-up actions and ends the process with `status`; the
// FlushStreams step is left out when `flush_output` is false.
[[noreturn]] void end_process(int status, bool flush_output = true);

// Runs the clean-up actions quietly (see above) and then exits with `status`
// or, when `signal` is nonzero, ends by that signal as its default action
// would (without a core file: it would show only the clean-up). The
// FlushStreams step is left out when `flush_output` is false.
[[noreturn]] void end_after_signal(int status, int signal, bool flush_output);
// True while end_after_signal runs the clean-up.
bool ending_quietly();

// An action safe inside a signal handler, run by end_at_once. The same
// action registered again is kept once.
void on_abrupt_end(EndAction action);
// Safe inside a signal handler. While end_after_signal runs the clean-up,
// runs the actions registered with on_abrupt_end and ends the process at
// once as that clean-up was to end it; otherwise returns.
void end_at_once();

// Runs the clean-up actions, writes `n` bytes of `message` (none when null) to
// the error stream and ends the process with status 1.
[[noreturn]] void fail_with_message(const char* message, std::size_t n);
// The same with "\nLack of memory.".
[[noreturn]] void fail_lack_of_memory();

// True while a fatal end runs its clean-up actions (a fuzz target turns such
// an end into a finding).
bool ending_fatally();
