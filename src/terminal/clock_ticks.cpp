// The console's tick count, the same on every system: 18.2 ticks a second
// of the monotonic clock that each system's clock file gives (now_ms).
#include "terminal/clock.h"

uint32_t ticks_since_first_call() {
    static int64_t start_ms = -1;
    const int64_t now = now_ms();
    if (start_ms < 0) start_ms = now;
    return static_cast<uint32_t>((now - start_ms) * 182 / 10000);
}
