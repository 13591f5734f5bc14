#include "cli/invocation.h"

#include <cstring>

#include "console/break_code.h"
#include "env/env_pending.h"
#include "help/help.h"
#include "cli/command_files.h"
#include "cli/segments.h"
#include "io/file_errors.h"
#include "io/process_end.h"
#include "io/line_reader.h"
#include "io/out_stream.h"
#include "platform/command_line.h"
#include "platform/standard_streams.h"

OptList build_shorthand_list(char** envp) {
    static const char key[] = "VORELFILES=";
    for (char** e = envp; e && *e; ++e)
        if (std::strncmp(*e, key, sizeof key - 1) == 0)
            return split_to_list(std::string(*e + sizeof key - 1), ';', 0);
    return {};
}

int vorel_main(int argc, char** argv, char** envp) {
    standard_streams_as_bytes();
    file_size_limit_as_write_error();
    // Breaks are caught from the start: the first thing a run does may wait.
    start_break_handling();
    // Output written so far leaves before the program waits for more input,
    // and before the process ends, however it ends.
    set_read_wait_hook(flush_all_streams);
    on_process_end(EndStep::FlushStreams, flush_all_streams);

    ArgList args = command_line_arguments(argc, argv);
    if (args.empty()) args.emplace_back("vorel");
    if (show_long_option(args)) return 0;
    // The shell integration's helper; see env/env_pending.h.
    if (args.size() == 2 && is_env_pending_option(args[1])) {
        return print_env_pending(args[1]);
    }

    const OptList shorthand = build_shorthand_list(envp);
    CommandFileResult files = run_command_files(args, shorthand);
    int16_t result = files.outcome;
    bool ran = files.ran;
    std::size_t L = files.last_index;
    if (L == 0 || L + 1 < args.size()) {
        ArgList final_args;
        final_args.push_back(args[0]);
        for (std::size_t i = L + 1; i < args.size(); ++i) final_args.push_back(args[i]);
        result = run_segments(final_args, shorthand);
        ran = true;
    }
    return ran ? (result & 0xff) : 0;
}
