// The controlling terminal (/dev/tty) and its mode.
//
// The terminal is opened once, the first time something asks for it. Keys
// are read in raw mode, which this file enters and leaves; the terminal's
// own mode is kept here and given back at the end of a key read, at every
// end of the process (its clean-up list, io/process_end.h), and on a signal
// that ends or stops the process (break_signals.h, from its handlers).
#pragma once

// Opens the terminal on first use; false when the process has none.
bool open_tty();
// Its descriptor, or -1.
int tty_fd();

// True once the terminal hung up or could not be read: no key comes again.
bool tty_gone();
void set_tty_gone();

// Keys belong to the foreground: a program in the background never touches
// the terminal's mode (that would stop it) and gets no keys.
bool owns_terminal();

// Takes the terminal's mode and switches to raw mode: no line editing or
// echo; the interrupt and quit keys still send their signals. False when
// the mode could not be taken or set.
bool enter_raw();
bool raw_active();
// Gives the terminal its own mode back; safe inside a signal handler.
void restore_mode();
// Raw mode again after the process was stopped in it; safe inside a signal
// handler.
void resume_raw();
