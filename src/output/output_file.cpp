#include "output/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "inputs/file_names.h"
#include "inputs/side_files.h"
#include "io/file_errors.h"
#include "io/process_end.h"
#include "io/replace_file.h"
#include "io/sys_io.h"

namespace {

bool run_reads(const RunReads& reads, const FileId& id) {
    return input_list_reads(reads.inputs, id) || side_files_read(reads.lists, reads.shorthand, id);
}

// The path of `path` with every symbolic link resolved (the file that is
// really written); ends the process when it cannot be found.
std::string resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        if (errno == ENOMEM) fail_lack_of_memory();
        fail_file_error(path.c_str(), errno);
    }
    std::string out(real);
    std::free(real);
    return out;
}

}  // namespace

bool open_output_file(OutStream& out, const std::string& name, bool append, const RunReads& reads,
                      bool& replacing) {
    replacing = false;
    const std::string target = write_target(name);
    if (target.empty()) return false;
    struct stat st;
    // Appending leaves what is read in place (an input that is also the
    // output is read only as it stood, see stop_at_own_output); devices,
    // FIFOs and files the run does not read are written as they are.
    if (append || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !run_reads(reads, file_id(st)))
        return open_out_file(out, target.c_str(), append);

    // May it be written? Asked of the file itself, without emptying it.
    const int probe = open_retrying(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return false;
    ::close(probe);

    const std::string real = resolved(target);
    const int error = open_replacement(out, real, st, target);
    if (error != 0) {
        const std::size_t cut = real.find_last_of('/');
        const std::string folder = cut == 0 ? "/" : real.substr(0, cut);
        fail_file_error(folder.c_str(), error);
    }
    replacing = true;
    return true;
}
