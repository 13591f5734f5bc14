/*
 * Wraps the platform's process queries: each wrapper except program_path looks for a break first,
 * then hands the query's error code to asked, which sets errno from it before the descriptor check
 * and turns any failure into false.
 */
#include "io/processes.h"

#include <cerrno>

#include "io/break_flag.h"
#include "io/file_errors.h"

namespace {

// 0 passes; otherwise false, after ending the process when no descriptor
// was left to look.
bool asked(int error, const char* what) {
    if (error == 0) return true;
    errno = error;
    fail_if_out_of_descriptors(what);
    return false;
}

}  // namespace

bool read_proc_info(int pid, ProcInfo& info) {
    check_break();
    return asked(process_info(pid, info), "/proc");
}

bool owned_by_user(int pid) {
    check_break();
    bool same = false;
    // False both when the query fails and when it succeeds but reports a different owner.
    return asked(process_same_user(pid, same), "/proc") && same;
}

// No break check and no error path here; an unreadable path simply comes back empty.
std::string program_path(int pid) { return process_program_path(pid); }

bool read_process_environment(int pid, std::string& out, std::size_t limit) {
    check_break();
    return asked(process_environment(pid, out, limit), "/proc");
}

bool read_process_name(int pid, std::string& out, std::size_t limit) {
    check_break();
    return asked(process_name(pid, out, limit), "/proc");
}
