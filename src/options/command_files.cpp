#include "options/command_files.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "options/invocation.h"
#include "options/line_reader.h"
#include "output/out_stream.h"

namespace {
constexpr std::size_t max_tokens = 32767;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

[[noreturn]] void fail_cmd_too_long() {
    flush_all_streams();
    out_write(standard_error(), "\nCMD too long.");
    flush_all_streams();
    _exit(1);
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Names are case-insensitive as on the reference platform: the path with
// each component replaced by the first directory entry (in byte order) that
// matches it case-insensitively, when the component is not there as written.
bool resolve_case_insensitive(const std::string& path, std::string& resolved) {
    std::string base = path.starts_with('/') ? "/" : "";
    std::size_t pos = base.size();
    while (pos <= path.size()) {
        std::size_t cut = path.find('/', pos);
        if (cut == std::string::npos) cut = path.size();
        std::string part = path.substr(pos, cut - pos);
        std::string candidate = base + part;
        if (!part.empty() && !exists(candidate)) {
            DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
            if (!dir) return false;
            std::string wanted = upper(part);
            std::string best;
            bool found = false;
            while (dirent* e = ::readdir(dir)) {
                if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
                if (upper(e->d_name) != wanted) continue;
                if (!found || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
                found = true;
            }
            ::closedir(dir);
            if (!found) return false;
            candidate = base + best;
        }
        if (cut == path.size()) {
            resolved = candidate;
            return true;
        }
        base = candidate + "/";
        pos = cut + 1;
    }
    return false;
}

// Opens a command file by its name: "\" reads as "/"; the exact spelling is
// tried first, then the upper-cased one, then a case-insensitive match.
bool open_command_file(TextInput& in, std::string name) {
    if (name.empty()) return false;
    if (open_text_file(in, name.c_str())) return true;
    std::string up = upper(name);
    if (up != name && open_text_file(in, up.c_str())) return true;
    std::string resolved;
    return resolve_case_insensitive(name, resolved) && open_text_file(in, resolved.c_str());
}

void to_forward_slashes(std::string& s) {
    for (char& c : s)
        if (c == '\\') c = '/';
}

// Runs every non-blank line of one command file as a command line.
void run_file(TextInput& in, const std::string& program, const OptList& shorthand,
              CommandFileResult& result) {
    std::string_view line;
    while (read_line(in, line)) {
        if (is_blank_line(line)) continue;
        std::vector<std::string> tokens = tokenize_command_line(line);
        ArgList args;
        args.reserve(tokens.size() + 1);
        args.push_back(program);
        for (std::string& t : tokens) args.push_back(std::move(t));
        result.outcome = run_segments(args, shorthand);
        result.ran = true;
    }
}
}  // namespace

std::vector<std::string> tokenize_command_line(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    const std::size_t end = text.size();
    bool carried_quote = false;  // a quote that ended the last token opens this one
    for (;;) {
        bool quoted = carried_quote;
        if (!carried_quote) {
            while (pos < end && is_blank(text[pos])) ++pos;
            if (pos == end) break;
            if (text[pos] == '"') {
                ++pos;
                quoted = true;
            }
        }
        carried_quote = false;
        if (pos == end) break;

        std::string token;
        char prev = text[pos];
        while (pos < end) {
            char c = text[pos];
            if (c == '"') {
                if (prev == '\\') {
                    // Backslash-quote: the quote is an ordinary character.
                    token.back() = '"';
                    prev = '"';
                    ++pos;
                    continue;
                }
                ++pos;  // the quote acts as a blank
                if (!quoted) carried_quote = true;
                break;
            }
            if (!quoted && is_blank(c)) break;
            token.push_back(c);
            prev = c;
            ++pos;
        }
        if (tokens.size() >= max_tokens) fail_cmd_too_long();
        tokens.push_back(std::move(token));
    }
    return tokens;
}

CommandFileResult run_command_files(const ArgList& args, const OptList& shorthand) {
    CommandFileResult result;
    std::size_t option_count = count_option_strings(args);
    OptList strings = build_option_list(args, option_count, string_letters, "/");
    merge_code_runs(strings);
    OptList files = select_letter(strings, '<');

    OptionScanner scan;
    std::size_t first = 0, index = 0, offset = 0;
    while (find_option_letter(scan, args, option_count, '<', index, offset)) {
        if (first == 0) first = index;
        result.last_index = index;
    }
    if (files.empty()) return result;

    if (first > 1) {
        ArgList leading(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(result.last_index + 1));
        result.outcome = run_segments(leading, shorthand);
        result.ran = true;
    }

    for (OptNode& file : files) {
        // "\" is a path separator here too; a //# value that no VORELFILES
        // entry replaces names no file (never a path at the root).
        to_forward_slashes(file.text);
        OptList one(1, file);
        bool replaced = expand_shorthand(one, shorthand);
        std::string name = std::move(one[0].text);
        if (!replaced && name.starts_with("//")) continue;
        to_forward_slashes(name);
        TextInput in;
        if (!open_command_file(in, name)) continue;
        run_file(in, args[0], shorthand, result);
        close_text_input(in);
    }
    return result;
}
