/*
 * On POSIX the error text is strerror's text for the number, unchanged.
 */
#include "platform/error_text.h"

#include <cstring>

const char* system_error_text(int error) { return std::strerror(error); }
