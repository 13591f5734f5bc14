// The console's time on Windows (clock.h): the system's tick count, and
// sleeps that a break ends.
#include "terminal/clock.h"

#include "terminal/console_handles_win32.h"

int64_t now_ms() { return static_cast<int64_t>(GetTickCount64()); }

uint32_t ticks_since_first_call() {
    static int64_t start_ms = -1;
    const int64_t now = now_ms();
    if (start_ms < 0) start_ms = now;
    return static_cast<uint32_t>((now - start_ms) * 182 / 10000);
}

void sleep_ms(int64_t ms) {
    if (ms <= 0) return;
    wait_or_break(nullptr, static_cast<DWORD>(ms < INFINITE ? ms : INFINITE - 1));
}
