#include "io/process_end.h"

#include <cstdlib>
#include <unistd.h>

#include "io/write_fully.h"

namespace {

struct Registered {
    EndStep step;
    EndAction action;
};

// More than every owner registers together; a registration past it would be
// a programming error and is dropped rather than overwrite another.
constexpr int max_actions = 8;
Registered actions[max_actions];
int action_count = 0;
bool fatal_end = false;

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
    std::exit(status);
}

void fail_with_message(const char* message, std::size_t n) {
    fatal_end = true;
    run_actions(true);
    if (message) write_fully(2, message, n);
    _exit(1);
}

void fail_lack_of_memory() {
    static const char msg[] = "\nLack of memory.";
    fail_with_message(msg, sizeof msg - 1);
}

bool ending_fatally() { return fatal_end; }
