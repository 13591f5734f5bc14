#include "terminal/break_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <time.h>

#include "terminal/controlling_tty.h"
#include "terminal/speaker.h"
#include "io/break_flag.h"
#include "io/process_end.h"

namespace {

void (*break_routine)(bool can_flush) = nullptr;
bool in_break = false;
bool installed = false;

// The wake-up timer: from the first break on, it interrupts whatever call
// waits, every wake_interval_ns, until the break is noticed.
constexpr long wake_interval_ns = 20 * 1000 * 1000;
timer_t wake_timer;
volatile sig_atomic_t wake_timer_made = 0;

void set_wake_timer(long ns) {
    itimerspec t{};
    t.it_value.tv_nsec = ns;
    t.it_interval.tv_nsec = ns;
    timer_settime(wake_timer, 0, &t, nullptr);  // safe inside a signal handler
}

void on_break_signal(int sig) {
    if (break_signalled) {
        // A second break: once the clean-up of the first runs, it may wait
        // for something that never comes (a reader, a lock), so the process
        // ends at once, as that clean-up was to end it. Before that, the
        // first one is being seen to.
        end_at_once();
        break_signalled = 2;
        return;
    }
    break_signal = sig;
    break_is_end_request = sig == SIGTERM || sig == SIGHUP;
    break_signalled = 1;
    if (wake_timer_made) set_wake_timer(wake_interval_ns);
}

// Only interrupts: installed without SA_RESTART.
void on_wake_signal(int) {}

void make_wake_timer() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_wake_signal;
    sigemptyset(&sa.sa_mask);
    const int sig = SIGRTMIN;
    if (sigaction(sig, &sa, nullptr) != 0) return;
    sigevent ev{};
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = sig;
    if (timer_create(CLOCK_MONOTONIC, &ev, &wake_timer) == 0) wake_timer_made = 1;
}

// The response io/break_flag.h hands a noticed break to.
void respond(bool can_flush) {
    if (wake_timer_made) set_wake_timer(0);  // the clean-up's own writes are not cut short
    in_break = true;
    break_routine(can_flush);
}

void on_ending_signal(int sig) {
    restore_mode();
    speaker_emergency_off();
    raise(sig);  // installed with SA_RESETHAND: the default action ends us now
}

// A stop request while raw: the shell gets its mode back while we are
// stopped, and we take the raw mode again when continued.
void on_stop_signal(int) {
    int saved_errno = errno;
    bool was_raw = raw_active();
    restore_mode();
    raise(SIGSTOP);
    if (was_raw) resume_raw();
    errno = saved_errno;
}

void install_if_default(int sig, void (*handler)(int), int flags) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

// The break keys, and the requests to end that get the same clean-up. One
// that the process was started with ignored (nohup) stays ignored.
constexpr int caught[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void catch_breaks() {
    if (installed) return;
    installed = true;
    make_wake_timer();
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_break_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : caught) sigaddset(&sa.sa_mask, sig);  // the handler is never entered twice at once
    sa.sa_flags = 0;  // no restart: a blocked read, write or wait returns to look at the flag
    for (int sig : caught) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

void set_break_routine(void (*routine)(bool can_flush)) {
    break_routine = routine;
    set_break_response(routine ? respond : nullptr);
}

bool breaking() { return in_break; }

void guard_exits() {
    static bool done = false;
    if (done) return;
    done = true;
    // SIGTERM and SIGHUP are caught with the breaks (catch_breaks).
    for (int sig : {SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ})
        install_if_default(sig, on_ending_signal, SA_RESETHAND | SA_NODEFER);
    install_if_default(SIGTSTP, on_stop_signal, SA_RESTART);
}
