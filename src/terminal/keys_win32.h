// Keys of the Windows console (CONIN$, never standard input), as PC key
// codes (console_keys.h). The console's own input mode is left as it is:
// its records carry every key as it is pressed, so there is no raw mode to
// enter or give back, and Ctrl-C and Ctrl-Break stay breaks.
//
// Keys typed ahead belong to whoever reads the console: a key read takes one
// key record off its input buffer, and looking for a key takes nothing but
// the records that are no key (releases, mouse, focus, window size), so
// what a run does not read is there for the next program.
#pragma once
#include <cstdint>

// False when no key can ever arrive (no console).
bool console_keyboard_present();
// True when a code can be read at once; consumes no key.
bool console_key_waiting();
// Waits up to `ms` for a code; true when one can be read at once.
bool console_key_wait(uint16_t ms);
// The next code, waiting if needed; 0 at once when no key can arrive.
int console_read_key();
// That code (low byte) is read next; at most one is pending.
void console_push_back_key(int code);
