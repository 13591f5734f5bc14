#include "cli/command_files.h"

#include <deque>

#include "cli/segments.h"
#include "console/break_code.h"
#include "console/screen.h"
#include "io/line_reader.h"
#include "inputs/file_names.h"
#include "inputs/open_failure.h"
#include "inputs/process_reads.h"
#include "io/process_end.h"
#include "options/option_table.h"

namespace {
constexpr std::size_t max_tokens = 32767;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

[[noreturn]] void fail_cmd_too_long() {
    static constexpr char message[] = "\nCMD too long.";
    fail_with_message(message, sizeof message - 1);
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
    // The -< values as every file-name option reads them: -/# codes joined,
    // "\" read as "/", the //# shorthand replaced.
    OptionLists lists;
    lists.strings = build_option_list(args, option_count, string_letters, "/");
    merge_code_runs(lists.strings);
    OptList files = file_name_values(lists, '<', shorthand);

    OptionScanner scan;
    std::size_t first = 0, index = 0, offset = 0;
    while (find_option_letter(scan, args, option_count, '<', index, offset)) {
        if (first == 0) first = index;
        result.last_index = index;
    }
    if (files.empty()) return result;

    // Every command file is opened before any run: one that a run writes
    // (the leading run's -^ file, or a line's) is read as it stood, and one
    // that did not exist is a name that cannot be opened, even when a run
    // makes it. A run that writes one rewrites it in place (see
    // inputs/process_reads.h). A command file that cannot be opened is
    // passed over, said on the error stream unless the arguments before the
    // last -< hold -X1 or -X0.
    const OptionLists leading_lists = build_option_lists(join_arglists(result.last_index + 1, args, 0, {}));
    const bool quiet = has_letter_number(leading_lists.numbers, 'X', 0) ||
                       has_letter_number(leading_lists.numbers, 'X', 1);
    // An open can wait (a FIFO): a break there ends the process with the
    // break code of the run before the -<, as it would in that run.
    if (first > 1) install_break_handler(read_screen_settings(leading_lists));
    std::deque<TextInput> opened;
    for (const OptNode& file : files) {
        TextInput& in = opened.emplace_back();
        int error = 0;
        FileId id;
        if (!open_read_file(in, file.text, &id, false, nullptr, &error)) {
            if (!quiet) tell_open_failure(file.text, error);
            continue;
        }
        if (in.regular_file) add_process_read(id);
        // Its runs may append to it (-^ with -+1): what they add is not read
        // as more command lines, or the file would feed itself for ever. An
        // empty file runs nothing, so nothing is added to it; and a file that
        // shows no size (as in /proc) is read to its end.
        if (in.known_size > 0) read_only_as_it_stands(in);
    }

    if (first > 1) {
        // Everything up to the last -< argument; that run ignores the -<.
        ArgList leading = join_arglists(result.last_index + 1, args, 0, {});
        result.outcome = run_segments(leading, shorthand);
        result.ran = true;
    }

    for (TextInput& in : opened) {
        if (in.fd < 0) continue;
        run_file(in, args[0], shorthand, result);
        close_text_input(in);
    }
    return result;
}
