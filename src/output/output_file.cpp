#include "output/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "inputs/file_names.h"
#include "inputs/process_reads.h"
#include "inputs/side_files.h"
#include "io/file_errors.h"
#include "io/process_end.h"
#include "io/replace_file.h"
#include "io/sys_io.h"

namespace {

bool run_reads(const RunReads& reads, const FileId& id) {
    return process_reads(id) || input_list_reads(reads.inputs, id) ||
           side_files_read(reads.lists, reads.shorthand, id);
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
                      OutputFileOpen& how) {
    how = OutputFileOpen{};
    const std::string target = write_target(name);
    if (target.empty()) {
        how.error = ENOENT;  // a shorthand that names no file
        return false;
    }
    struct stat st;
    const bool existed = ::stat(target.c_str(), &st) == 0;
    // Appending leaves what is read in place (an input that is also the
    // output is read only as it stood, see stop_at_own_output); devices,
    // FIFOs and files the run does not read are written as they are.
    if (append || !existed || !S_ISREG(st.st_mode) || !run_reads(reads, file_id(st))) {
        if (!open_out_file(out, target.c_str(), append)) {
            how.error = errno;
            return false;
        }
        how.created = !existed;
        return true;
    }

    // May it be written? Asked of the file itself, without emptying it. The
    // descriptor is kept for a file that can only be written back: its name
    // is not opened again.
    const int file_fd = open_retrying(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file_fd < 0) {
        how.error = errno;
        return false;
    }
    struct stat now{};
    if (::fstat(file_fd, &now) != 0 || !S_ISREG(now.st_mode)) {
        how.error = S_ISREG(now.st_mode) ? errno : EINVAL;  // swapped since it was looked at
        ::close(file_fd);
        return false;
    }

    const std::string real = resolved(target);
    int error;
    std::string where;
    if (can_replace(real, now)) {
        ::close(file_fd);
        error = open_replacement(out, real, now, target);
        const std::size_t cut = real.find_last_of('/');
        where = cut == 0 ? "/" : real.substr(0, cut);
    } else {
        error = open_write_back(out, file_fd, real, target, where);
    }
    if (error != 0) fail_file_error(where.c_str(), error);
    how.replacing = true;
    return true;
}
