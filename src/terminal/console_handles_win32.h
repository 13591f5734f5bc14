// The Windows console of the process, for the Win32 backend of the console
// services (the *_win32.cpp files of this folder only).
//
// Screen and keys use the console itself, CONIN$ and CONOUT$, whatever
// standard input and output are (they carry the lines), as the terminal
// backend uses /dev/tty. A process without a console (detached, or one
// whose handles are no console: GetConsoleMode fails) has neither: then
// screen actions do nothing and no key ever comes.
#pragma once
#include <windows.h>

// Opened on first use; INVALID_HANDLE_VALUE when there is no console.
HANDLE console_input();
HANDLE console_output();

// Set by the break handler, which runs on a thread of its own; every wait
// of the console (pauses, key waits) waits for it as well, so that a break
// ends the wait at once. Made on first use; catch_breaks makes it before
// the handler can run.
HANDLE break_wake_event();

enum class WaitEnd { Ready, Break, Timeout, Failed };
// Waits up to `ms` (INFINITE: no limit) until `handle` is signalled (none:
// only a break or the time ends the wait). A break is looked for
// (check_break) when the event ends the wait; when that returns (no break
// routine yet) the event is reset, so the next wait waits again.
WaitEnd wait_or_break(HANDLE handle, DWORD ms);
