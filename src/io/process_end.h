// The end of the process, in one place.
//
// The process ends in one of three ways: normally (main hands its status to
// end_process), on a break (the break routine hands the break exit code to
// end_process), or on a fatal condition (fail_with_message: a message and
// status 1). All three run the same short list of clean-up actions first.
// Each action is registered by the layer that owns what it cleans up, when it
// first has something to clean up, and the actions run in this fixed order:
//
//   1. SilenceSpeaker    the speaker stops at once (terminal layer)
//   2. RestoreTerminal   the terminal gets its own mode back (terminal layer),
//                        before anything below can block on a full pipe
//   3. DiscardReplacement a -^ file being rewritten in place keeps its old
//                        content: the unfinished new one is dropped and its
//                        temporary file removed (io layer), before the flush
//                        below could write more into it
//   4. FlushStreams      written output leaves the buffers (the entry); left
//                        out when a break interrupted a write that could not
//                        complete, so that nothing is written twice
//   5. KeepEnvChanges    the environment changes of a run that a break or a
//                        fatal error cut short are stored for the shells
//                        (environment layer)
//   6. RemoveOwnEnvImage the stored image of the program's own environment
//                        block is of no use once it ends (environment layer)
//
// Each action runs at most once. An action that itself ends the process
// fatally (a flush whose write fails) ends it through fail_with_message, which
// runs the actions not yet run; so every action still gets its turn.
//
// Breaks are asynchronous only up to a flag: the signal handler sets it and
// the program runs the break routine where it next looks at the flag
// (io/break_flag.h), outside the handler; so none of these actions ever runs inside a
// signal handler. The one exception is a signal that ends the process by its
// default action (SIGTERM, SIGHUP, ...): its handler, in the terminal layer,
// does only the async-signal-safe part (terminal mode, speaker) and lets the
// signal end the process.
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

// Runs the clean-up actions, writes `n` bytes of `message` (none when null) to
// the error stream and ends the process with status 1.
[[noreturn]] void fail_with_message(const char* message, std::size_t n);
// The same with "\nLack of memory.".
[[noreturn]] void fail_lack_of_memory();

// True while a fatal end runs its clean-up actions (a fuzz target turns such
// an end into a finding).
bool ending_fatally();
