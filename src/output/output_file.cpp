#include "output/output_file.h"

#include <cerrno>

#include "inputs/file_names.h"
#include "inputs/process_reads.h"
#include "inputs/side_files.h"
#include "io/file_errors.h"
#include "io/process_end.h"
#include "io/replace_file.h"
#include "io/file_open.h"
#include "platform/files.h"

namespace {

bool run_reads(const RunReads& reads, const FileId& id) {
    return process_reads(id) || input_list_reads(reads.inputs, id) ||
           side_files_read(reads.lists, reads.shorthand, id);
}

// The path of `path` with every symbolic link resolved (the file that is
// really written); ends the process when it cannot be found.
std::string resolved(const std::string& path) {
    std::string out;
    if (const int error = real_path(path.c_str(), out); error != 0) {
        if (error == ENOMEM) fail_lack_of_memory();
        fail_file_error(path.c_str(), error);
    }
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
    FileInfo st;
    const bool existed = path_info(target.c_str(), st) == 0;
    // Appending leaves what is read in place (an input that is also the
    // output is read only as it stood, see stop_at_own_output); devices,
    // FIFOs and files the run does not read are written as they are.
    if (append || !existed || st.kind != FileKind::Regular || !run_reads(reads, st.id)) {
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
    const int file_fd = open_write_retrying(target.c_str(), WriteOpen::Existing);
    if (file_fd < 0) {
        how.error = errno;
        return false;
    }
    FileInfo now;
    if (file_info(file_fd, now) != 0 || now.kind != FileKind::Regular) {
        how.error = EINVAL;  // swapped since it was looked at, or gone
        file_close(file_fd);
        return false;
    }

    const std::string real = resolved(target);
    int error;
    std::string where;
    if (can_replace(real, now)) {
        file_close(file_fd);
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
