#include "env/env_pending.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "env/env_store.h"
#include "io/out_stream.h"
#include "io/processes.h"

namespace {

constexpr std::string_view pending_prefix = "--env-pending=";

bool is_shell_name(std::string_view name) {
    if (name.empty() || name == "_") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

void say(std::string_view name, std::string_view reason) {
    OutStream& err = standard_error();
    out_write(err, "vorel: ");
    out_write(err, name);
    out_write(err, ": ");
    out_write(err, reason);
    out_char(err, '\n');
    out_flush(err);
}

}  // namespace

bool is_env_pending_option(std::string_view arg) {
    return arg.substr(0, pending_prefix.size()) == pending_prefix;
}

int print_env_pending(std::string_view arg) {
    std::string_view digits = arg.substr(pending_prefix.size());
    if (digits.empty() || digits.size() > 9) return 1;
    int pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 1;
        pid = pid * 10 + (c - '0');
    }
    ProcInfo info;
    if (pid <= 0 || !read_proc_info(pid, info)) return 1;
    EnvStore store;
    const std::string folder = env_state_folder();
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 && errno == ENOENT) return 0;  // nothing kept yet
    std::string why;
    if (!open_env_store(store, folder, false, &why)) {
        say(folder, why + "; environment changes not applied");
        return 1;
    }
    EnvChanges changes;
    EnvStoreNotes notes;
    bool have = take_env_changes(store, {pid, info.start}, changes, notes);
    close_env_store(store);
    int status = 0;
    for (const EnvStoreNote& n : notes) {
        say(n.name, n.reason);
        if (n.read_error) status = 1;
    }
    if (!have) return status;

    OutStream& out = standard_output();
    for (const EnvChange& c : changes) {
        if (!is_shell_name(c.name)) continue;
        out_write(out, c.name);
        if (!c.deleted) {
            out_char(out, '=');
            out_write(out, c.value);
        }
        out_char(out, '\0');
    }
    return status;
}
