#include "terminal/clock.h"

#include <cerrno>
#include <ctime>
#include <poll.h>

#include "io/break_flag.h"

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

uint32_t ticks_since_first_call() {
    static int64_t start_ms = -1;
    const int64_t now = now_ms();
    if (start_ms < 0) start_ms = now;
    return static_cast<uint32_t>((now - start_ms) * 182 / 10000);
}

void sleep_ms(int64_t ms) {
    if (ms <= 0) return;
    if (::poll(nullptr, 0, static_cast<int>(ms)) < 0 && errno == EINTR) check_break(true);
}
