#include "platform/process_exit.h"

#include <windows.h>

#include <cstdlib>

void exit_at_once(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status);  // not reached
}

// A console process that Ctrl-C or Ctrl-Break ends unhandled ends with
// STATUS_CONTROL_C_EXIT; cmd.exe then asks whether to end the batch job,
// as a shell stops its script at a status of 130.
void exit_by_signal(int) { exit_at_once(static_cast<int>(STATUS_CONTROL_C_EXIT)); }

// Windows has no SIGPIPE: a write to a pipe whose reader is gone fails.
void ignore_broken_pipes() {}

void ignore_file_size_limit() {}
