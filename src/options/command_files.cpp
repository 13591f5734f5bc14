#include "options/command_files.h"

CommandFileResult run_command_files(const ArgList& args, const OptList& shorthand) {
    (void)args;
    (void)shorthand;
    return {};
}

std::vector<std::string> tokenize_command_line(const std::string& text) {
    (void)text;
    return {};
}
