// The console services on a terminal: screen control goes to the
// controlling terminal through its terminfo entry, whatever the terminal
// is; keys, breaks, the speaker and the clock come from the files beside
// this one (tty_keys.h, break_signals.h, speaker.h, clock.h).
#include "terminal/console_services.h"

#include <sys/ioctl.h>

#include "terminal/break_signals.h"
#include "terminal/clock.h"
#include "terminal/controlling_tty.h"
#include "terminal/speaker.h"
#include "terminal/terminfo.h"
#include "terminal/tty_keys.h"
#include "io/break_flag.h"
#include "io/process_end.h"
#include "io/sys_io.h"

namespace {

// PC colour numbers (blue is 1, red is 4) to ANSI ones (red is 1, blue is 4).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What the streams hold goes first, so the screen shows things in the
// order they were written; not at the end of the process, whose clean-up
// decides what of the streams is written (io/process_end.h).
void write_tty(const TermText& t, bool flush_first = true) {
    if (t.overflow || t.length == 0) return;
    if (flush_first) flush_all_streams();
    write_fully(tty_fd(), t.data, t.length);
}

bool screen_ready() { return open_tty() && terminfo_load(tty_fd()); }

ScreenState tty_screen_state() {
    ScreenState s;
    if (!open_tty()) return s;
    winsize ws{};
    if (ioctl(tty_fd(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        s.right = ws.ws_col;
        s.bottom = ws.ws_row;
    } else if (terminfo_load(tty_fd()) && terminfo_number("cols") > 0 &&
               terminfo_number("lines") > 0) {
        s.right = terminfo_number("cols");
        s.bottom = terminfo_number("lines");
    }
    return s;
}

bool on_screen(int column, int row) {
    const ScreenState s = tty_screen_state();
    return column >= s.left && row >= s.top && column <= s.right && row <= s.bottom;
}

// The cells that save_cells keeps (the countdown's): a terminal cannot be
// read back, so they are blanked when restored.
struct Rect { int left, top, right, bottom; };
Rect kept{};
bool has_kept = false;

void restore_kept_cells(bool flush_first) {
    if (!has_kept) return;
    has_kept = false;
    if (!screen_ready() || !terminfo_string("sc") || !terminfo_string("rc")) return;
    const ScreenState s = tty_screen_state();
    TermText t;
    terminfo_put(t, "sc");
    for (int row = kept.top; row <= kept.bottom; ++row) {
        if (!on_screen(kept.left, row) || !terminfo_put(t, "cup", row - 1, kept.left - 1))
            continue;
        if (kept.right >= s.right && terminfo_put(t, "el")) continue;
        for (int c = kept.left; c <= kept.right && c <= s.right; ++c) t.add(" ", 1);
    }
    terminfo_put(t, "rc");
    write_tty(t, flush_first);
}

// A process that ends while the cells are kept (a break during the
// countdown) leaves no digit in the corner.
void restore_kept_cells_at_end() { restore_kept_cells(false); }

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

    ScreenState screen_state() override { return tty_screen_state(); }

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
        kept = {left, top, right, bottom};
        has_kept = true;
        on_process_end(EndStep::RestoreTerminal, restore_kept_cells_at_end);
    }

    void restore_cells() override { restore_kept_cells(true); }

    bool keyboard_present() override { return tty_keyboard_present(); }
    bool key_waiting() override { return tty_key_waiting(); }
    bool key_wait(uint16_t ms) override { return tty_key_wait(ms); }
    int read_key() override { return tty_read_key(); }
    void push_back_key(int code) override { tty_push_back_key(code); }
    void release_keyboard() override { tty_release_keyboard(); }

    void tone_on(uint16_t hz) override {
        if (hz <= 18) return;
        open_tty();
        guard_exits();
        speaker_on(hz, tty_fd());
    }

    void tone_off() override { speaker_off(breaking()); }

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
        for (int64_t left = deadline - now_ms(); left > 0; left = deadline - now_ms()) sleep_ms(left);
    }

    uint32_t clock_ticks() override { return ticks_since_first_call(); }

    void break_check_on() override { catch_breaks(); }
    void set_break_handler(BreakRoutine routine) override { set_break_routine(routine); }

private:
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
