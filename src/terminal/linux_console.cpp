// The terminal backend of the console services.
//
// Screen control goes to the controlling terminal (/dev/tty) through its
// terminfo entry; keys are read from it in raw mode, never from standard
// input, which carries the lines. Whatever happens, the terminal gets its
// own mode back and the speaker falls silent: at the end of a key read, at
// every end of the process (its clean-up list, io/process_end.h) and on a
// signal that ends the process (in the handler, async-signal-safe).
//
// Breaks: SIGINT and SIGQUIT only set the flag of io/break_flag.h; the
// terminal's interrupt and quit keys send them in raw mode too. The program
// looks at the flag wherever it spends time and runs the break routine
// there. A call that began to wait just after the last look (a read, a
// write, an open, a pause) is woken by a short repeating timer that the
// first break starts, so no break waits for the call to end by itself.
//
// Keys typed ahead belong to whoever reads the terminal: a key read takes
// exactly one key off it (one byte, or one escape sequence byte by byte), and
// looking for a key takes nothing, so what a run does not use is there for
// the next run or the next program.
#include "terminal/console_services.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <time.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "terminal/key_decoder.h"
#include "terminal/speaker.h"
#include "terminal/terminfo.h"
#include "io/break_flag.h"
#include "io/process_end.h"
#include "io/sys_io.h"

namespace {

// ---- break -----------------------------------------------------------------

BreakRoutine break_routine = nullptr;
bool breaking = false;
bool break_installed = false;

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

void on_break_signal(int) {
    if (break_signalled) {  // a second break: the first one is being seen to
        break_signalled = 2;
        return;
    }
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
    breaking = true;
    break_routine(can_flush);
}

// ---- the controlling terminal ----------------------------------------------

int tty_fd = -1;
bool tty_tried = false;
bool tty_gone = false;                 // hung up or unreadable
volatile sig_atomic_t raw_active = 0;
struct termios saved_mode;             // the terminal's own mode
struct termios raw_mode;

bool open_tty() {
    if (!tty_tried) {
        tty_tried = true;
        tty_fd = open_retrying("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return tty_fd >= 0;
}

// Keys belong to the foreground: a program in the background never touches
// the terminal's mode (that would stop it) and gets no keys.
bool owns_terminal() {
    return open_tty() && !tty_gone && tcgetpgrp(tty_fd) == getpgrp();
}

// Safe inside a signal handler.
void restore_mode() {
    if (!raw_active) return;
    tcsetattr(tty_fd, TCSANOW, &saved_mode);
    raw_active = 0;
}

void emergency_cleanup() {
    restore_mode();
    speaker_emergency_off();
}

void on_ending_signal(int sig) {
    emergency_cleanup();
    raise(sig);  // installed with SA_RESETHAND: the default action ends us now
}

// A stop request while raw: the shell gets its mode back while we are
// stopped, and we take the raw mode again when continued.
void on_stop_signal(int) {
    int saved_errno = errno;
    bool was_raw = raw_active;
    restore_mode();
    raise(SIGSTOP);
    if (was_raw && tcsetattr(tty_fd, TCSANOW, &raw_mode) == 0) raw_active = 1;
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

// Once something needs undoing (raw mode, a sounding speaker), every way out
// of the process undoes it: the process's end gives the terminal back (the
// speaker registers its own silence), and a signal whose default action ends
// the process does both in its handler.
void guard_exits() {
    static bool done = false;
    if (done) return;
    done = true;
    on_process_end(EndStep::RestoreTerminal, restore_mode);
    for (int sig : {SIGHUP, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ})
        install_if_default(sig, on_ending_signal, SA_RESETHAND | SA_NODEFER);
    install_if_default(SIGTSTP, on_stop_signal, SA_RESTART);
}

// ---- keys ------------------------------------------------------------------

constexpr int escape_wait_ms = 40;   // the rest of a key's sequence comes at once
KeyDecoder decoder;
bool decoder_loaded = false;
// Bytes of the key being decoded. Normally a key read leaves nothing here;
// only the byte after an Esc that turned out not to belong to it stays, for
// the next read of this process (the terminal cannot take it back).
unsigned char key_bytes[64];
std::size_t key_byte_count = 0;
int ready_codes[2];                  // decoded codes not yet read (an extended key's second)
int ready_count = 0;
int pushed_code = -1;

void load_key_table() {
    if (decoder_loaded) return;
    decoder_loaded = true;
    if (!terminfo_load(tty_fd)) return;
    static const char* const function_keys[] = {"kf1", "kf2", "kf3", "kf4", "kf5", "kf6",
                                                 "kf7", "kf8", "kf9", "kf10", "kf11", "kf12"};
    static const uint8_t function_codes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
    static const char* const shifted_keys[] = {"kf13", "kf14", "kf15", "kf16", "kf17", "kf18",
                                               "kf19", "kf20", "kf21", "kf22", "kf23", "kf24"};
    static const uint8_t shifted_codes[] = {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
    for (int i = 0; i < 12; ++i) {
        decoder.add(terminfo_string(function_keys[i]), function_codes[i]);
        decoder.add(terminfo_string(shifted_keys[i]), shifted_codes[i]);
    }
    static const struct { const char* name; uint8_t code; } editing[] = {
        {"khome", 71}, {"kcuu1", 72}, {"kpp", 73}, {"kcub1", 75}, {"kb2", 76}, {"kcuf1", 77},
        {"kend", 79}, {"kcud1", 80}, {"knp", 81}, {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},
    };
    for (const auto& k : editing) decoder.add(terminfo_string(k.name), k.code);
}

bool enter_raw() {
    if (raw_active) return true;
    if (!owns_terminal()) return false;
    if (tcgetattr(tty_fd, &saved_mode) != 0) return false;
    guard_exits();
    raw_mode = saved_mode;
    // No line editing or echo; Enter reads as 13 and Ctrl-S/Ctrl-Q as keys.
    // The interrupt and quit keys still send their signals, so a break is
    // heard while a key is only looked for and nothing is read; the suspend
    // key is turned off, Ctrl-Z is a key like any other. Output processing
    // stays.
    raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    raw_mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
    raw_mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    raw_active = 1;
    if (tcsetattr(tty_fd, TCSANOW, &raw_mode) != 0) {
        raw_active = 0;
        return false;
    }
    load_key_table();
    return true;
}

// Waits up to timeout_ms (-1: no limit) until the terminal has a byte to
// read; takes nothing. A hung-up terminal never has a key again.
bool tty_readable(int timeout_ms) {
    if (!raw_active || tty_gone) return false;
    pollfd p{tty_fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r < 0) {
        if (errno == EINTR) check_break(true);
        return false;
    }
    if (r == 0) return false;
    if (p.revents & POLLIN) return true;
    tty_gone = true;  // hung up or broken
    return false;
}

// Takes one byte off the terminal when one comes within timeout_ms.
bool read_tty_byte(int timeout_ms) {
    if (key_byte_count == sizeof key_bytes || !tty_readable(timeout_ms)) return false;
    ssize_t got = ::read(tty_fd, key_bytes + key_byte_count, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        if (errno == EINTR) check_break(true);
        return false;
    }
    if (got <= 0) {
        tty_gone = true;  // hung up: no key will ever come
        return false;
    }
    ++key_byte_count;
    return true;
}

// Decodes the bytes taken so far into the codes of one key, taking the rest
// of an escape sequence byte by byte while it comes at once.
void decode_key() {
    while (ready_count == 0 && key_byte_count > 0) {
        DecodedKey k = decoder.decode(key_bytes, key_byte_count, false);
        if (k.status == KeyStatus::NeedMore) {
            if (read_tty_byte(escape_wait_ms)) continue;
            k = decoder.decode(key_bytes, key_byte_count, true);
        }
        if (k.status == KeyStatus::Plain) {
            ready_codes[ready_count++] = k.code;
        } else if (k.status == KeyStatus::Extended) {
            ready_codes[ready_count++] = 0;
            ready_codes[ready_count++] = k.code;
        }
        std::size_t used = k.used < key_byte_count ? k.used : key_byte_count;
        std::memmove(key_bytes, key_bytes + used, key_byte_count - used);
        key_byte_count -= used;
    }
}

int take_ready_code() {
    int c = ready_codes[0];
    --ready_count;
    for (int i = 0; i < ready_count; ++i) ready_codes[i] = ready_codes[i + 1];
    return c;
}

// ---- time --------------------------------------------------------------------

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Ticks count from the first call: only their differences are used, and a
// run that never asks for the time does not look at the clock.
int64_t start_ms = -1;

// Sleeps up to ms; a break signal ends the sleep early.
void wait_ms(int64_t ms) {
    if (ms <= 0) return;
    if (::poll(nullptr, 0, static_cast<int>(ms)) < 0 && errno == EINTR) check_break(true);
}

// ---- screen ----------------------------------------------------------------

// PC colour numbers (blue is 1, red is 4) to ANSI ones (red is 1, blue is 4).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void write_tty(const TermText& t) {
    if (t.overflow || t.length == 0) return;
    flush_all_streams();
    write_fully(tty_fd, t.data, t.length);
}

bool screen_ready() { return open_tty() && terminfo_load(tty_fd); }

void put_colours(TermText& t, int attribute) {
    const int fg = attribute & 15, bg = (attribute >> 4) & 7;
    const bool bright = fg >= 8;
    if (!terminfo_put(t, "setab", ansi_colour[bg])) terminfo_put(t, "setb", bg);
    if (bright && terminfo_number("colors") >= 16 && terminfo_string("setaf")) {
        terminfo_put(t, "setaf", ansi_colour[fg & 7] + 8);
    } else {
        if (bright) terminfo_put(t, "bold");
        if (!terminfo_put(t, "setaf", ansi_colour[fg & 7])) terminfo_put(t, "setf", fg & 7);
    }
    if (attribute & 128) terminfo_put(t, "blink");
}

class TerminalConsole final : public ConsoleServices {
public:
    void cursor_to(int column, int row) override {
        if (!screen_ready() || !on_screen(column, row)) return;
        TermText t;
        if (terminfo_put(t, "cup", row - 1, column - 1)) write_tty(t);
    }

    void clear_to_eol() override { simple("el"); }
    void delete_line() override { simple("dl1"); }
    void insert_line() override { simple("il1"); }
    void clear_screen() override { simple("clear"); }

    ScreenState screen_state() override {
        ScreenState s;
        if (!open_tty()) return s;
        winsize ws{};
        if (ioctl(tty_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            s.right = ws.ws_col;
            s.bottom = ws.ws_row;
        } else if (terminfo_load(tty_fd) && terminfo_number("cols") > 0 &&
                   terminfo_number("lines") > 0) {
            s.right = terminfo_number("cols");
            s.bottom = terminfo_number("lines");
        }
        return s;
    }

    void clear_to_eol(OutStream& stream) override {
        if (!out_is_terminal(stream) || !terminfo_load(stream.fd)) return;
        TermText t;
        if (terminfo_put(t, "el") && !t.overflow) out_write(stream, t.data, t.length);
    }

    void write_at(int column, int row, int attribute, const char* text) override {
        if (!screen_ready() || !on_screen(column, row)) return;
        if (!terminfo_string("sc") || !terminfo_string("rc")) return;  // could not put the cursor back
        TermText t;
        terminfo_put(t, "sc");
        if (!terminfo_put(t, "cup", row - 1, column - 1)) return;
        terminfo_put(t, "el");
        put_colours(t, attribute);
        t.add(text);
        terminfo_put(t, "sgr0");
        terminfo_put(t, "rc");
        write_tty(t);
    }

    void save_cells(int left, int top, int right, int bottom) override {
        kept_ = {left, top, right, bottom};
        has_kept_ = true;
    }

    void restore_cells() override {
        if (!has_kept_) return;
        has_kept_ = false;
        if (!screen_ready() || !terminfo_string("sc") || !terminfo_string("rc")) return;
        const ScreenState s = screen_state();
        TermText t;
        terminfo_put(t, "sc");
        for (int row = kept_.top; row <= kept_.bottom; ++row) {
            if (!on_screen(kept_.left, row) || !terminfo_put(t, "cup", row - 1, kept_.left - 1))
                continue;
            if (kept_.right >= s.right && terminfo_put(t, "el")) continue;
            for (int c = kept_.left; c <= kept_.right && c <= s.right; ++c) t.add(" ", 1);
        }
        terminfo_put(t, "rc");
        write_tty(t);
    }

    bool keyboard_present() override { return owns_terminal(); }

    bool key_waiting() override {
        check_break(true);
        if (pushed_code >= 0 || ready_count > 0 || key_byte_count > 0) return true;
        if (!enter_raw()) return false;
        return tty_readable(0);
    }

    bool key_wait(uint16_t ms) override {
        flush_all_streams();
        if (key_waiting()) return true;
        if (raw_active) tty_readable(ms);
        else wait_ms(ms);
        return key_waiting();
    }

    int read_key() override {
        check_break(true);
        if (pushed_code >= 0) {
            int c = pushed_code;
            pushed_code = -1;
            return c;
        }
        if (ready_count > 0) return take_ready_code();
        if (!enter_raw()) return 0;
        flush_all_streams();
        for (;;) {
            decode_key();
            if (ready_count > 0) return take_ready_code();
            if (tty_gone || !raw_active) return 0;
            read_tty_byte(-1);
        }
    }

    void push_back_key(int code) override { pushed_code = code & 0xff; }

    void release_keyboard() override { restore_mode(); }

    void tone_on(uint16_t hz) override {
        if (hz <= 18) return;
        open_tty();
        guard_exits();
        speaker_on(hz, tty_fd);
    }

    void tone_off() override { speaker_off(breaking); }

    void pause_ms(uint16_t ms) override {
        flush_all_streams();
        check_break(true);
        const int64_t deadline = now_ms() + ms;
        int fed = 0;
        while (speaker_needs_feed() && fed < ms) {
            bool interrupted = false;
            int queued = speaker_feed(ms - fed, interrupted);
            if (interrupted) {
                check_break(true);
                continue;
            }
            if (queued == 0) break;  // the device failed: keep the time by sleeping
            fed += queued;
        }
        // A device takes samples ahead of playing them (and one that plays
        // nowhere takes them at once): the clock decides when the pause ends.
        for (int64_t left = deadline - now_ms(); left > 0; left = deadline - now_ms()) wait_ms(left);
    }

    uint32_t clock_ticks() override {
        const int64_t now = now_ms();
        if (start_ms < 0) start_ms = now;
        return static_cast<uint32_t>((now - start_ms) * 182 / 10000);
    }

    void break_check_on() override {
        if (break_installed) return;
        break_installed = true;
        make_wake_timer();
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = on_break_signal;
        sigemptyset(&sa.sa_mask);
        sigaddset(&sa.sa_mask, SIGINT);  // the handler is never entered twice at once
        sigaddset(&sa.sa_mask, SIGQUIT);
        sa.sa_flags = 0;  // no restart: a blocked read, write or wait returns to look at the flag
        for (int sig : {SIGINT, SIGQUIT}) {
            struct sigaction old;
            if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
            sigaction(sig, &sa, nullptr);
        }
    }

    void set_break_handler(BreakRoutine routine) override {
        break_routine = routine;
        set_break_response(routine ? respond : nullptr);
    }

private:
    struct Rect { int left, top, right, bottom; };
    Rect kept_{};
    bool has_kept_ = false;

    bool on_screen(int column, int row) {
        const ScreenState s = screen_state();
        return column >= s.left && row >= s.top && column <= s.right && row <= s.bottom;
    }

    void simple(const char* cap) {
        if (!screen_ready()) return;
        TermText t;
        if (terminfo_put(t, cap)) write_tty(t);
    }
};

TerminalConsole terminal_console;
ConsoleServices* current = nullptr;
}  // namespace

ConsoleServices& console() { return current ? *current : terminal_console; }
void set_console(ConsoleServices* replacement) { current = replacement; }
