/*
 * On POSIX the arguments are copied byte for byte from argv, argument 0 first.
 */
#include "platform/command_line.h"

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}
