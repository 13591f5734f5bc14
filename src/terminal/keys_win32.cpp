#include "terminal/keys_win32.h"

#include "terminal/clock.h"
#include "terminal/console_handles_win32.h"
#include "terminal/console_keys.h"
#include "io/break_flag.h"
#include "io/out_stream.h"

namespace {

int ready_codes[2];  // decoded codes not yet read (an extended key's second)
int ready_count = 0;
// A record that stands for a key held down brings its repeats at once; they
// are read one by one.
PcKey repeated_key;
unsigned repeats_left = 0;
int pushed_code = -1;

ConsoleKeyEvent key_event(const KEY_EVENT_RECORD& k) {
    ConsoleKeyEvent e;
    e.key_down = k.bKeyDown != 0;
    e.virtual_key = k.wVirtualKeyCode;
    e.scan_code = k.wVirtualScanCode;
    e.control_state = k.dwControlKeyState;
    e.character = static_cast<unsigned char>(k.uChar.AsciiChar);
    return e;
}

PcKey key_of(const INPUT_RECORD& r) {
    if (r.EventType != KEY_EVENT) return {};
    return pc_key(key_event(r.Event.KeyEvent));
}

void make_ready(const PcKey& k) {
    if (k.kind == PcKeyKind::Plain) {
        ready_codes[ready_count++] = k.code;
    } else if (k.kind == PcKeyKind::Extended) {
        ready_codes[ready_count++] = 0;
        ready_codes[ready_count++] = k.code;
    }
}

int take_ready_code() {
    const int c = ready_codes[0];
    --ready_count;
    for (int i = 0; i < ready_count; ++i) ready_codes[i] = ready_codes[i + 1];
    return c;
}

// True when the first record of the console's input buffer is a key; the
// records before it that are no key are taken off. The records are read in
// the console's input code page (the A calls), as the lines' bytes are.
bool key_at_front(HANDLE in) {
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!PeekConsoleInputA(in, &r, 1, &n) || n == 0) return false;
        if (key_of(r).kind != PcKeyKind::None) return true;
        if (!ReadConsoleInputA(in, &r, 1, &n) || n == 0) return false;
    }
}

// Takes the key at the front of the buffer into the ready codes.
void take_key(HANDLE in) {
    INPUT_RECORD r;
    DWORD n = 0;
    if (!ReadConsoleInputA(in, &r, 1, &n) || n == 0) return;
    const PcKey k = key_of(r);
    make_ready(k);
    if (k.kind != PcKeyKind::None && r.Event.KeyEvent.wRepeatCount > 1) {
        repeated_key = k;
        repeats_left = r.Event.KeyEvent.wRepeatCount - 1u;
    }
}

bool code_pending() {
    if (ready_count == 0 && repeats_left > 0) {
        --repeats_left;
        make_ready(repeated_key);
    }
    return pushed_code >= 0 || ready_count > 0;
}

}  // namespace

bool console_keyboard_present() { return console_input() != INVALID_HANDLE_VALUE; }

bool console_key_waiting() {
    check_break(true);
    if (code_pending()) return true;
    const HANDLE in = console_input();
    return in != INVALID_HANDLE_VALUE && key_at_front(in);
}

bool console_key_wait(uint16_t ms) {
    flush_all_streams();
    if (console_key_waiting()) return true;
    const HANDLE in = console_input();
    if (in == INVALID_HANDLE_VALUE) {
        sleep_ms(ms);
        return console_key_waiting();
    }
    const int64_t deadline = now_ms() + ms;
    for (int64_t left = ms; left > 0; left = deadline - now_ms()) {
        // Any record wakes the wait; one that is no key is dropped by the
        // look below, and the wait goes on.
        if (wait_or_break(in, static_cast<DWORD>(left)) == WaitEnd::Failed) break;
        if (console_key_waiting()) return true;
    }
    return console_key_waiting();
}

int console_read_key() {
    check_break(true);
    if (pushed_code >= 0) {
        const int c = pushed_code;
        pushed_code = -1;
        return c;
    }
    if (code_pending()) return take_ready_code();
    const HANDLE in = console_input();
    if (in == INVALID_HANDLE_VALUE) return 0;
    flush_all_streams();
    for (;;) {
        if (key_at_front(in)) {
            take_key(in);
            if (code_pending()) return take_ready_code();
            continue;
        }
        if (wait_or_break(in, INFINITE) == WaitEnd::Failed) return 0;
    }
}

void console_push_back_key(int code) { pushed_code = code & 0xff; }
