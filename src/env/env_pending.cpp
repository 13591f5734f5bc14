#include "env/env_pending.h"

#include <cerrno>
#include <string>

#include "env/env_store.h"
#include "io/out_stream.h"
#include "io/processes.h"
#include "platform/files.h"

namespace {

constexpr std::string_view pending_prefix = "--env-pending=";

bool is_shell_name(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// The name as a message may show it: bytes that would act on the terminal
// (controls, and what is not well-formed UTF-8 or is a C1 control in it)
// are written as \ooo, as is the backslash itself.
std::string shown_name(std::string_view name) {
    std::string out;
    auto octal = [&](unsigned char c) {
        out += '\\';
        out += static_cast<char>('0' + (c >> 6));
        out += static_cast<char>('0' + ((c >> 3) & 7));
        out += static_cast<char>('0' + (c & 7));
    };
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A UTF-8 sequence of 2 to 4 bytes, for a code point from U+00A0.
        std::size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        unsigned long cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char d = i + k < name.size() ? static_cast<unsigned char>(name[i + k]) : 0;
            if ((d & 0xc0) != 0x80) {
                len = 0;
                break;
            }
            cp = cp << 6 | (d & 0x3f);
        }
        const unsigned long least[] = {0, 0, 0xa0, 0x800, 0x10000};
        if (len != 0 && cp >= least[len] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff)) {
            out.append(name.substr(i, len));
            i += len;
        } else {
            octal(c);
            ++i;
        }
    }
    return out;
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
    FileInfo kept;
    if (path_info(folder.c_str(), kept, false) == ENOENT) return 0;  // nothing kept yet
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

    // A name that no shell variable can have is said here, where it is
    // dropped; the shell function says why it leaves any other name alone.
    OutStream& out = standard_output();
    for (const EnvChange& c : changes) {
        if (!is_shell_name(c.name)) {
            say(shown_name(c.name), "not a valid shell variable name, not applied");
            continue;
        }
        out_write(out, c.name);
        if (!c.deleted) {
            out_char(out, '=');
            out_write(out, c.value);
        }
        out_char(out, '\0');
    }
    return status;
}
