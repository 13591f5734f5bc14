#include "io/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "io/error_message.h"
#include "io/file_errors.h"
#include "io/process_end.h"
#include "io/file_open.h"
#include "platform/files.h"
#include "platform/replace.h"
#include "platform/error_text.h"

namespace {

// Fixed storage: the clean-up runs when memory may have run out. Room for
// the longest path Linux takes (PATH_MAX); Windows, whose MAX_PATH is 260,
// takes longer names through its wide calls, as UTF-8 here.
constexpr std::size_t longest_path = 4096;
char temp_path[longest_path];
char target_path[longest_path];
volatile sig_atomic_t pending = 0;  // read by remove_at_once in a signal handler
OutStream* pending_stream = nullptr;
int write_back_fd = -1;  // written back through this descriptor; -1: renamed
// The system's sync, in the convention of a SyncCall.
int system_sync(int fd) {
    const int error = file_sync(fd);
    if (error == 0) return 0;
    errno = error;
    return -1;
}
SyncCall sync_call = system_sync;

// Drops what the stream still holds (it would only land in the file about
// to go) and removes the temporary file.
void discard_replacement() {
    if (!pending) return;
    pending = 0;
    if (pending_stream) pending_stream->len = 0;
    replace_discard(temp_path);
}

// The same for an end that cannot wait; safe inside a signal handler.
void remove_at_once() {
    if (!pending) return;
    pending = 0;
    replace_discard(temp_path);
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

std::size_t folder_length(const std::string& target) {
    const std::size_t cut = target.find_last_of('/');
    return cut == std::string::npos ? 0 : cut + 1;
}

std::string folder_of(const std::string& target) {
    const std::size_t n = folder_length(target);
    if (n == 0) return ".";
    return n == 1 ? "/" : target.substr(0, n - 1);
}

// Makes the temporary file named by the template in temp_path.
int make_temp() {
    int fd;
    do {
        fd = replace_make_temp(temp_path);
    } while (fd == -EINTR);
    if (fd < 0) {
        errno = -fd;
        fail_if_out_of_descriptors(temp_path);
    }
    return fd;
}

// A hidden name beside the target, so that a rename stays on one file
// system; the file's own name is cut short where the whole would be too
// long for a name.
bool temp_beside(const std::string& target) {
    const std::size_t dir_len = folder_length(target);
    const char* base = target.c_str() + dir_len;
    const std::size_t base_len = std::min<std::size_t>(std::strlen(base), 200);
    return copy_into(temp_path, sizeof temp_path, target.c_str(), dir_len, ".", 1, "") &&
           copy_into(temp_path + dir_len + 1, sizeof temp_path - dir_len - 1, base, base_len, "", 0,
                     ".vorel-XXXXXX");
}

void attach(OutStream& out, int fd, const std::string& shown_name) {
    pending = 1;
    out = OutStream{};
    out.fd = fd;
    out.owns_fd = true;
    out.name = shown_name;
    pending_stream = &out;
}

// Syncs `fd`; a failure ends the process as a failed write of `name` does.
void sync_or_fail(int fd, const char* name) {
    int r;
    do {
        r = sync_call(fd);
    } while (r != 0 && errno == EINTR);
    if (r != 0) fail_file_error(name, errno);
}

// The folder's entry for the new file reaches the disk too. A file system
// that cannot sync a folder says EINVAL: there is nothing more to do there.
void sync_folder(const char* target) {
    const std::string folder = folder_of(target);
    const int fd = open_folder_retrying(folder.c_str());
    if (fd < 0) fail_file_error(folder.c_str(), errno);
    int r;
    do {
        r = sync_call(fd);
    } while (r != 0 && errno == EINTR);
    const int error = errno;
    file_close(fd);
    if (r != 0 && error != EINVAL) fail_file_error(folder.c_str(), error);
}

// After a failed write-back: the copy stays, and the message says where.
[[noreturn]] void fail_write_back(int error) {
    char msg[2 * longest_path + 128];
    std::size_t len = format_error_message(msg, sizeof msg / 2, target_path, system_error_text(error));
    static const char kept[] = "vorel: the output is kept in ";
    std::memcpy(msg + len, kept, sizeof kept - 1);
    len += sizeof kept - 1;
    const std::size_t n = std::min(std::strlen(temp_path), sizeof msg - len - 1);
    std::memcpy(msg + len, temp_path, n);
    len += n;
    msg[len++] = '\n';
    fail_with_message(msg, len);
}

void write_back(OutStream& out) {
    out_flush(out);  // a failed write ends the process here; the file is untouched
    sync_or_fail(out.fd, temp_path);
    // From here on the copy is all there is of the new content: it stays
    // until the file holds it.
    pending = 0;
    pending_stream = nullptr;
    const int from = out.fd, to = write_back_fd;
    char buf[1 << 16];
    int64_t at = 0;
    for (;;) {
        const IoResult got = file_read_at(from, buf, sizeof buf, at);
        if (got.status == IoStatus::Interrupted) continue;
        if (got.status == IoStatus::End) break;
        if (got.status != IoStatus::Ok) fail_write_back(got.error);
        for (std::size_t done = 0; done < got.bytes;) {
            const IoResult w = file_write_at(to, buf + done, got.bytes - done, at + static_cast<int64_t>(done));
            if (w.status == IoStatus::Interrupted) continue;
            if (w.status != IoStatus::Ok) fail_write_back(w.error != 0 ? w.error : ENOSPC);
            done += w.bytes;
        }
        at += static_cast<int64_t>(got.bytes);
    }
    if (const int error = file_truncate(to, at); error != 0) fail_write_back(error);
    int r;
    do {
        r = sync_call(to);
    } while (r != 0 && errno == EINTR);
    if (r != 0) fail_write_back(errno);
    if (const int error = file_close(to); error != 0 && error != EINTR) fail_write_back(error);
    write_back_fd = -1;
    close_out_stream(out);
    replace_discard(temp_path);
}

}  // namespace

void set_sync_call(SyncCall sync) { sync_call = sync ? sync : system_sync; }

bool can_replace(const std::string& target, const FileInfo& original) {
    return replace_allowed(target.c_str(), folder_of(target).c_str(), original);
}

int open_replacement(OutStream& out, const std::string& target, const FileInfo& original,
                     const std::string& shown_name) {
    on_process_end(EndStep::DiscardReplacement, discard_replacement);
    on_abrupt_end(remove_at_once);
    if (target.size() + 1 > sizeof target_path || !temp_beside(target)) return ENAMETOOLONG;
    std::memcpy(target_path, target.c_str(), target.size() + 1);

    const int fd = make_temp();
    if (fd < 0) return -fd;
    pending = 1;
    if (const int error = replace_copy_owner_and_mode(fd, original); error != 0) {
        file_close(fd);
        discard_replacement();
        return error;
    }
    write_back_fd = -1;
    attach(out, fd, shown_name);
    return 0;
}

int open_write_back(OutStream& out, int file_fd, const std::string& target, const std::string& shown_name,
                    std::string& where) {
    on_process_end(EndStep::DiscardReplacement, discard_replacement);
    on_abrupt_end(remove_at_once);
    int fd = -ENAMETOOLONG;
    where = folder_of(target);
    if (target.size() + 1 <= sizeof target_path && temp_beside(target)) {
        std::memcpy(target_path, target.c_str(), target.size() + 1);
        fd = make_temp();
    }
    if (fd < 0) {
        // The copy is private (0600 from mkostemp), wherever it lies. When
        // it fits nowhere, the file's own folder is the one named.
        const std::string tmp_folder = replace_fallback_folder();
        if (target.size() + 1 <= sizeof target_path &&
            copy_into(temp_path, sizeof temp_path, tmp_folder.c_str(), tmp_folder.size(), "/", 1, "vorel-XXXXXX")) {
            std::memcpy(target_path, target.c_str(), target.size() + 1);
            const int in_tmp = make_temp();
            if (in_tmp >= 0) fd = in_tmp;
        }
    }
    if (fd < 0) {
        file_close(file_fd);
        return -fd;
    }
    write_back_fd = file_fd;
    attach(out, fd, shown_name);
    return 0;
}

void commit_replacement(OutStream& out) {
    if (!pending) {
        close_out_stream(out);
        return;
    }
    if (write_back_fd >= 0) {
        write_back(out);
        return;
    }
    out_flush(out);  // a failed write ends the process here; the file is untouched
    sync_or_fail(out.fd, target_path);
    close_out_stream(out);  // a failed close too
    pending_stream = nullptr;
    if (const int error = replace_commit(temp_path, target_path); error != 0) fail_file_error(target_path, error);
    pending = 0;
    sync_folder(target_path);
}
