// The one form of every message about a failure of the system:
// "vorel: NAME: REASON" and a newline. Formatted into the caller's buffer,
// without allocating: memory may be what ran out.
#pragma once
#include <cstddef>

// Writes the message into out[0, cap) and returns its length; a long NAME is
// cut so that REASON and the newline always fit (cap must exceed 64).
std::size_t format_error_message(char* out, std::size_t cap, const char* name, const char* reason);
