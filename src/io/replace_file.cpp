#include "io/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/file_errors.h"
#include "io/process_end.h"

namespace {

// Fixed storage: the clean-up runs when memory may have run out.
char temp_path[PATH_MAX];
char target_path[PATH_MAX];
volatile sig_atomic_t pending = 0;  // read by remove_at_once in a signal handler
OutStream* pending_stream = nullptr;

// Drops what the stream still holds (it would only land in the file about
// to go) and removes the temporary file.
void discard_replacement() {
    if (!pending) return;
    pending = 0;
    if (pending_stream) pending_stream->len = 0;
    ::unlink(temp_path);
}

// The same for an end that cannot wait; safe inside a signal handler.
void remove_at_once() {
    if (!pending) return;
    pending = 0;
    ::unlink(temp_path);
}

bool copy_into(char* dst, std::size_t cap, const char* a, std::size_t an, const char* b,
               std::size_t bn, const char* c) {
    const std::size_t cn = std::strlen(c);
    if (an + bn + cn + 1 > cap) return false;
    std::memcpy(dst, a, an);
    std::memcpy(dst + an, b, bn);
    std::memcpy(dst + an + bn, c, cn + 1);
    return true;
}

}  // namespace

int open_replacement(OutStream& out, const std::string& target, const struct stat& original,
                     const std::string& shown_name) {
    on_process_end(EndStep::DiscardReplacement, discard_replacement);
    on_abrupt_end(remove_at_once);
    const std::size_t cut = target.find_last_of('/');
    const std::size_t dir_len = cut == std::string::npos ? 0 : cut + 1;
    const char* base = target.c_str() + dir_len;
    // A hidden name in the same folder, so that the rename stays on one file
    // system; the file's own name is cut short where the whole would be too
    // long for a name.
    const std::size_t base_len = std::min<std::size_t>(std::strlen(base), 200);
    if (target.size() + 1 > sizeof target_path ||
        !copy_into(temp_path, sizeof temp_path, target.c_str(), dir_len, ".", 1, "") ||
        !copy_into(temp_path + dir_len + 1, sizeof temp_path - dir_len - 1, base, base_len, "", 0,
                   ".vorel-XXXXXX"))
        return ENAMETOOLONG;
    std::memcpy(target_path, target.c_str(), target.size() + 1);

    int fd;
    do {
        fd = ::mkostemp(temp_path, O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        fail_if_out_of_descriptors(temp_path);
        return error;
    }
    pending = 1;
    // Owner first: a change of owner clears the set-id bits, which the mode
    // then puts back. Not being allowed to give the file away is no error;
    // keeping at least the group is tried then.
    if (::fchown(fd, original.st_uid, original.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), original.st_gid);
    if (::fchmod(fd, original.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        discard_replacement();
        return error;
    }
    out = OutStream{};
    out.fd = fd;
    out.owns_fd = true;
    out.name = shown_name;
    pending_stream = &out;
    return 0;
}

void commit_replacement(OutStream& out) {
    close_out_stream(out);  // a failed flush or close ends the process here
    pending_stream = nullptr;
    if (!pending) return;
    if (::rename(temp_path, target_path) != 0) fail_file_error(target_path, errno);
    pending = 0;
}
