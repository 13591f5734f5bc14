// The console's time on Windows (clock.h): the system's tick count, and
// sleeps that a break ends.
#include "terminal/clock.h"

#include "terminal/console_handles_win32.h"

int64_t now_ms() { return static_cast<int64_t>(GetTickCount64()); }

void sleep_ms(int64_t ms) {
    if (ms <= 0) return;
    wait_or_break(nullptr, static_cast<DWORD>(ms < INFINITE ? ms : INFINITE - 1));
}
