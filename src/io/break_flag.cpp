#include "io/break_flag.h"

volatile std::sig_atomic_t break_signalled = 0;
volatile std::sig_atomic_t break_signal = 0;
volatile std::sig_atomic_t break_is_end_request = 0;

namespace {
BreakResponse response = nullptr;
bool responding = false;
}  // namespace

void set_break_response(BreakResponse r) { response = r; }

bool break_repeated() { return responding && break_signalled > 1; }

void respond_to_break(bool can_flush) {
    if (!break_signalled || !response || responding) return;
    responding = true;
    break_signalled = 1;  // only a break that comes from now on gives output up
    response(can_flush);
}
