// Keys of the controlling terminal, read in raw mode (never from standard
// input, which carries the lines) and decoded into PC key codes: a plain
// key is its byte, an extended key reads as 0 and then its PC code.
//
// Keys typed ahead belong to whoever reads the terminal: a key read takes
// exactly one key off it (one byte, or one escape sequence byte by byte), and
// looking for a key takes nothing, so what a run does not use is there for
// the next run or the next program.
#pragma once
#include <cstdint>

// False when no key can ever arrive (no terminal, or not in its foreground).
bool tty_keyboard_present();
// True when a code can be read at once; consumes nothing.
bool tty_key_waiting();
// Waits up to `ms` for a code; true when one can be read at once.
bool tty_key_wait(uint16_t ms);
// The next code, waiting if needed; 0 at once when no key can arrive.
int tty_read_key();
// That code (low byte) is read next; at most one is pending.
void tty_push_back_key(int code);
// Gives the terminal its own mode back; the next key operation takes it
// again.
void tty_release_keyboard();
