#include "io/process_end.h"

#include <csignal>
#include <cstdlib>

#include "io/break_flag.h"
#include "io/write_fully.h"
#include "platform/line_end.h"
#include "platform/process_exit.h"

namespace {

struct Registered {
    EndStep step;
    EndAction action;
};

// More than every owner registers together; a registration past it would be
// a programming error and is dropped rather than overwrite another.
constexpr int max_actions = 12;
Registered actions[max_actions];
int action_count = 0;
bool fatal_end = false;

// The end that end_after_signal is under way to: read by end_at_once in a
// signal handler.
volatile sig_atomic_t quiet_end = 0;
volatile sig_atomic_t planned_status = 0;
volatile sig_atomic_t planned_signal = 0;
bool planned_flush = true;

constexpr int max_abrupt = 4;
EndAction abrupt[max_abrupt];
volatile sig_atomic_t abrupt_count = 0;

// Runs every action not yet run, in step order. An entry is cleared before
// its action runs, so an end that starts inside an action goes on with the
// actions after it.
void run_actions(bool flush_output) {
    for (int i = 0; i < action_count; ++i) {
        Registered& r = actions[i];
        const EndAction action = r.action;
        r.action = nullptr;
        if (!action || (r.step == EndStep::FlushStreams && !flush_output)) continue;
        action();
    }
}

void at_exit() { run_actions(true); }

// The last message, its "\n"s as the system's line ends (as the streams
// write them, io/out_stream.h); through a small buffer, as memory may have
// run out.
void write_message(const char* message, std::size_t n) {
    char buf[512];
    std::size_t len = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (len + platform_line_end.size() + 1 > sizeof buf) {
            write_fully(2, buf, len);
            len = 0;
        }
        if (message[i] == '\n') {
            for (char c : platform_line_end) buf[len++] = c;
        } else {
            buf[len++] = message[i];
        }
    }
    write_fully(2, buf, len);
}

[[noreturn]] void end_as_planned() {
    if (planned_signal) exit_by_signal(planned_signal);
    std::exit(planned_status);
}

}  // namespace

void on_process_end(EndStep step, EndAction action) {
    if (!action) return;
    for (int i = 0; i < action_count; ++i)
        if (actions[i].step == step && actions[i].action == action) return;
    if (action_count == max_actions) return;
    static const bool net = std::atexit(at_exit) == 0;
    (void)net;
    // Kept sorted by step; registration order within a step.
    int at = action_count;
    while (at > 0 && static_cast<int>(actions[at - 1].step) > static_cast<int>(step)) {
        actions[at] = actions[at - 1];
        --at;
    }
    actions[at] = {step, action};
    ++action_count;
}

void end_process(int status, bool flush_output) {
    run_actions(flush_output);
    // A signal that came during the last steps, after the last look at the
    // flag, still ends the process as a signal does.
    check_break(flush_output);
    std::exit(status);
}

void end_after_signal(int status, int signal, bool flush_output) {
    if (!quiet_end) {
        planned_status = status;
        planned_signal = signal;
        planned_flush = flush_output;
        quiet_end = 1;
        ignore_broken_pipes();  // a reader gone is an error the clean-up drops
    }
    run_actions(planned_flush);
    end_as_planned();
}

bool ending_quietly() { return quiet_end; }

void on_abrupt_end(EndAction action) {
    if (!action) return;
    for (int i = 0; i < abrupt_count; ++i)
        if (abrupt[i] == action) return;
    if (abrupt_count == max_abrupt) return;
    abrupt[abrupt_count] = action;
    abrupt_count = abrupt_count + 1;
}

void end_at_once() {
    if (!quiet_end) return;
    for (int i = 0; i < abrupt_count; ++i) abrupt[i]();
    if (planned_signal) exit_by_signal(planned_signal);
    exit_at_once(planned_status);
}

void fail_with_message(const char* message, std::size_t n) {
    // The clean-up after a signal keeps the end it was given.
    if (quiet_end) end_after_signal(0, 0, true);
    fatal_end = true;
    run_actions(true);
    if (message) write_message(message, n);
    exit_at_once(1);
}

void fail_lack_of_memory() {
    static const char msg[] = "\nLack of memory.";
    fail_with_message(msg, sizeof msg - 1);
}

bool ending_fatally() { return fatal_end; }
