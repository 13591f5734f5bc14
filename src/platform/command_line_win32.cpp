// The command line as the system keeps it (UTF-16), split by its own rules
// (CommandLineToArgvW) and given as UTF-8: the C runtime's argv would have
// passed every argument through the ANSI code page, losing what it lacks.
#include "platform/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32_support.h"

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    std::vector<std::string> args;
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        args.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) args.push_back(utf8_from_wide(wide[i]));
        ::LocalFree(wide);
        return args;
    }
    // Without the system's split, the runtime's is what there is.
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}
