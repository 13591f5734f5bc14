// Breaks on Windows (break_signals.h): Ctrl-C and Ctrl-Break reach the
// console's control handler, which the system runs on a thread of its own.
//
// The handler sets the break flag (io/break_flag.h) and the wake event that
// every pause and key wait waits on as well (console_handles_win32.h), so
// those end at once and the main thread runs the break routine where it
// looks next. A read or write blocked in the system (a pipe with a writer
// that sends nothing) is asked to give up with CancelSynchronousIo; such a
// read then fails with the flag set and counts as interrupted. Where that
// does not work (a call that cannot be cancelled) and the main thread, for
// 100 ms, neither took the break nor ran at all (it used no processor time:
// it is blocked, not on its way to the next look), the handler's thread
// stops the main thread and runs the break routine itself, with nothing
// flushed (the stopped thread may be inside a write), and so ends the
// process. A main thread that runs is left to take the break itself: it
// may hold a lock (the heap's) that the routine would wait for forever.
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

constexpr ULONGLONG main_thread_grace_ms = 100;
constexpr DWORD look_interval_ms = 5;

// The processor time the main thread used so far, in 100 ns units; -1 when
// it cannot be known.
long long main_thread_time() {
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(main_thread, &created, &ended, &kernel, &user)) return -1;
    const auto value = [](const FILETIME& t) {
        return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return value(kernel) + value(user);
}

// Waits until the main thread takes the break (true) or has been still,
// using no processor time, for a whole grace period (false).
bool main_thread_takes_break() {
    long long used = main_thread_time();
    ULONGLONG since = GetTickCount64();
    for (;;) {
        if (owner.load() != no_owner) return true;
        Sleep(look_interval_ms);
        if (GetTickCount64() - since < main_thread_grace_ms) continue;
        const long long now_used = main_thread_time();
        if (used < 0 || now_used == used) return owner.load() != no_owner;
        used = now_used;  // it ran: it will look at the flag soon
        since = GetTickCount64();
    }
}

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
    if (!main_thread_takes_break()) take_break_here();
    return TRUE;
}

}  // namespace

void catch_breaks() {
    if (installed) return;
    installed = true;
    break_wake_event();  // made here, before the handler can ask for it
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread,
                    THREAD_SUSPEND_RESUME | THREAD_TERMINATE | THREAD_QUERY_INFORMATION, FALSE, 0);
    SetConsoleCtrlHandler(on_console_control, TRUE);
}

void set_break_routine(void (*routine)(bool can_flush)) {
    break_routine = routine;
    set_break_response(routine ? respond : nullptr);
}

bool breaking() { return in_break; }

void guard_exits() {}
