#include "terminal/keys_win32.h"

#include "terminal/clock.h"
#include "terminal/console_handles_win32.h"
#include "terminal/console_keys.h"
#include "io/break_flag.h"
#include "io/out_stream.h"

namespace {

ConsoleKeyQueue queue;
// Set once the console's input could not be read: no key comes again (a
// wait would otherwise wake at once, for ever).
bool input_broken = false;

HANDLE keyboard() { return input_broken ? INVALID_HANDLE_VALUE : console_input(); }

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

// True when the first record of the console's input buffer is a key; the
// records before it that are no key are taken off. The records are read in
// the console's input code page (the A calls), as the lines' bytes are.
bool key_at_front(HANDLE in) {
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!PeekConsoleInputA(in, &r, 1, &n)) {
            input_broken = true;
            return false;
        }
        if (n == 0) return false;
        if (key_of(r).kind != PcKeyKind::None) return true;
        if (!ReadConsoleInputA(in, &r, 1, &n) || n == 0) {
            input_broken = true;
            return false;
        }
    }
}

// Takes the key at the front of the buffer into the queue.
void take_key(HANDLE in) {
    INPUT_RECORD r;
    DWORD n = 0;
    if (!ReadConsoleInputA(in, &r, 1, &n) || n == 0) {
        input_broken = true;
        return;
    }
    if (r.EventType == KEY_EVENT) queue.add(key_of(r), r.Event.KeyEvent.wRepeatCount);
}

}  // namespace

bool console_keyboard_present() { return keyboard() != INVALID_HANDLE_VALUE; }

bool console_key_waiting() {
    check_break(true);
    if (queue.pending()) return true;
    const HANDLE in = keyboard();
    return in != INVALID_HANDLE_VALUE && key_at_front(in);
}

bool console_key_wait(uint16_t ms) {
    flush_all_streams();
    if (console_key_waiting()) return true;
    const HANDLE in = keyboard();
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
        if (input_broken) break;
    }
    return console_key_waiting();
}

int console_read_key() {
    check_break(true);
    if (queue.pending()) return queue.take();
    const HANDLE in = keyboard();
    if (in == INVALID_HANDLE_VALUE) return 0;
    flush_all_streams();
    for (;;) {
        if (key_at_front(in)) {
            take_key(in);
            if (queue.pending()) return queue.take();
            continue;
        }
        if (input_broken) return 0;
        if (wait_or_break(in, INFINITE) == WaitEnd::Failed) return 0;
    }
}

void console_push_back_key(int code) { queue.push_back(code); }
