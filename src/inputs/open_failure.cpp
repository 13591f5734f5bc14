#include "inputs/open_failure.h"

#include "io/file_errors.h"
#include "io/out_stream.h"
#include "terminal/console_services.h"

void tell_open_failure(const std::string& name, int error) {
    console().clear_to_eol(standard_error());
    warn_file_error(name.c_str(), error);
}
