// A named file that cannot be opened (an input, a side file, a command file,
// a -^ file) is passed over as before, and said so on the error stream:
// "vorel: NAME: REASON", when the open fails. Silenced, like the end-of-run
// warnings, by -X1 and -X0: the caller decides.
#pragma once
#include <string>

// The console line is cleared first: a header written to the error stream
// ends in "\r" and would otherwise show through the message.
void tell_open_failure(const std::string& name, int error);
