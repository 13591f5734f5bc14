#include "platform/standard_streams.h"

// POSIX streams are bytes already.
void standard_streams_as_bytes() {}
