/*
 * Formats "vorel: NAME: REASON" into a fixed stack buffer, without allocating, and writes it to
 * the error stream once the console line is cleared.
 */
#include "inputs/open_failure.h"

#include <cstring>

#include "io/error_message.h"
#include "io/out_stream.h"
#include "terminal/console_services.h"
#include "platform/error_text.h"

void tell_open_failure(const std::string& name, int error) {
    OutStream& err = standard_error();
    console().clear_to_eol(err);
    char msg[1024];
    out_write(err, msg, format_error_message(msg, sizeof msg, name.c_str(), system_error_text(error)));
}
