// Breaks on Windows (break_signals.h): Ctrl-C and Ctrl-Break reach the
// console's control handler, which the system runs on a thread of its own;
// so do the requests to end (the console closed, log-off, shut-down), which
// get the same clean-up.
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

// The system ends the process as soon as the handler of a request to end
// returns, so that handler waits while the break routine's clean-up runs
// and ends the process (the system allows it a few seconds).
[[noreturn]] void wait_for_the_end() {
    for (;;) Sleep(INFINITE);
}

BOOL WINAPI on_console_control(DWORD type) {
    // The console closed, the user logs off or the system shuts down: the
    // clean-up of a break, then the end (as SIGHUP and SIGTERM get).
    const bool end_request =
        type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
    if (!end_request && type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    if (break_signalled) {
        // A second break: once the clean-up of the first runs, it may wait
        // for something that never comes, so the process ends at once.
        end_at_once();
        break_signalled = 2;
        if (end_request) wait_for_the_end();
        return TRUE;
    }
    break_signal = end_request ? SIGTERM : type == CTRL_C_EVENT ? SIGINT : SIGBREAK;
    break_is_end_request = end_request;
    break_signalled = 1;
    SetEvent(break_wake_event());
    // With no routine yet the flag waits for one; a request to end gets the
    // system's own end.
    if (!main_thread || !break_routine) return end_request ? FALSE : TRUE;
    CancelSynchronousIo(main_thread);
    if (!main_thread_takes_break()) take_break_here();
    if (end_request) wait_for_the_end();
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
