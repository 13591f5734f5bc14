// Breaks on Windows (break_signals.h): Ctrl-C and Ctrl-Break reach the
// console's control handler, which the system runs on a thread of its own.
//
// The handler sets the break flag (io/break_flag.h) and the wake event that
// every pause and key wait waits on as well (console_handles_win32.h), so
// those end at once and the main thread runs the break routine where it
// looks next. A read or write blocked in the system (a pipe with a writer
// that sends nothing) is asked to give up with CancelSynchronousIo; such a
// read then fails with the flag set and counts as interrupted. Where that
// does not work (wine does not cancel a pipe read) and the main thread has
// not taken the break within 100 ms, the handler's thread stops the main
// thread and runs the break routine itself, with nothing flushed (the
// stopped thread may be inside a write), and so ends the process.
//
// There is no raw mode to give back and no stop signal on Windows, so
// nothing else needs guarding (guard_exits does nothing).
#include "terminal/break_signals.h"

#include <atomic>
#include <csignal>

#include "terminal/console_handles_win32.h"
#include "io/break_flag.h"
#include "io/process_end.h"

namespace {

void (*break_routine)(bool can_flush) = nullptr;
std::atomic<bool> in_break{false};
bool installed = false;
HANDLE main_thread = nullptr;

// Which thread runs the break routine: none yet, the main thread (it
// noticed the break), or the handler's (the main thread did not in time).
enum Owner { no_owner, main_owner, handler_owner };
std::atomic<int> owner{no_owner};
thread_local bool on_handler_thread = false;

constexpr DWORD main_thread_grace_ms = 100;
constexpr DWORD look_interval_ms = 5;

// The response io/break_flag.h hands a noticed break to.
void respond(bool can_flush) {
    const int me = on_handler_thread ? handler_owner : main_owner;
    int expected = no_owner;
    if (!owner.compare_exchange_strong(expected, me) && expected != me) {
        // The other thread runs the routine and ends the process.
        for (;;) Sleep(INFINITE);
    }
    in_break = true;
    break_routine(can_flush);
}

// The main thread did not take the break in time: it is stopped where it
// is, and this thread runs the routine.
void take_break_here() {
    int expected = no_owner;
    if (!owner.compare_exchange_strong(expected, handler_owner)) return;  // the main thread has it
    if (main_thread) SuspendThread(main_thread);
    on_handler_thread = true;
    respond_to_break(false);
    // The main thread had begun to hand the break over when it was stopped.
    respond(false);
}

BOOL WINAPI on_console_control(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;  // the system's default
    if (break_signalled) {
        // A second break: once the clean-up of the first runs, it may wait
        // for something that never comes, so the process ends at once.
        end_at_once();
        break_signalled = 2;
        return TRUE;
    }
    break_signal = type == CTRL_C_EVENT ? SIGINT : SIGBREAK;
    break_is_end_request = 0;
    break_signalled = 1;
    SetEvent(break_wake_event());
    if (!main_thread || !break_routine) return TRUE;
    CancelSynchronousIo(main_thread);
    for (DWORD waited = 0; waited < main_thread_grace_ms; waited += look_interval_ms) {
        if (owner.load() != no_owner) return TRUE;
        Sleep(look_interval_ms);
    }
    take_break_here();
    return TRUE;
}

}  // namespace

void catch_breaks() {
    if (installed) return;
    installed = true;
    break_wake_event();  // made here, before the handler can ask for it
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread,
                    THREAD_SUSPEND_RESUME | THREAD_TERMINATE, FALSE, 0);
    SetConsoleCtrlHandler(on_console_control, TRUE);
}

void set_break_routine(void (*routine)(bool can_flush)) {
    break_routine = routine;
    set_break_response(routine ? respond : nullptr);
}

bool breaking() { return in_break; }

void guard_exits() {}
