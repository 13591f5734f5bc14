// Time for the console: a monotonic clock and a sleep that a break ends.
#pragma once
#include <cstdint>

// Milliseconds of the monotonic clock.
int64_t now_ms();
// Ticks (18.2 a second) counted from the first call: only their differences
// are used, and a run that never asks for the time does not look at the
// clock.
uint32_t ticks_since_first_call();
// Sleeps up to `ms`; a signal ends the sleep early, and a break is looked
// for then.
void sleep_ms(int64_t ms);
