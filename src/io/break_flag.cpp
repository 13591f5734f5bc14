#include "io/break_flag.h"

volatile std::sig_atomic_t break_signalled = 0;

namespace {
BreakResponse response = nullptr;
bool responding = false;
}  // namespace

void set_break_response(BreakResponse r) { response = r; }

void respond_to_break(bool can_flush) {
    if (!break_signalled || !response || responding) return;
    responding = true;
    response(can_flush);
}
