/*
 * Gives monotonic milliseconds and a sleep done with poll, so a signal cuts it short and a break
 * is then looked for.
 */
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

void sleep_ms(int64_t ms) {
    if (ms <= 0) return;
    if (::poll(nullptr, 0, static_cast<int>(ms)) < 0 && errno == EINTR) check_break(true);
}
