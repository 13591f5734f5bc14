// The program's arguments as bytes. POSIX hands them over as bytes already;
// Windows keeps the command line as UTF-16 text, which is split by the
// system's rules and given as UTF-8.
#pragma once
#include <string>
#include <vector>

// The arguments, argument 0 first; `argc` and `argv` are what main was given.
std::vector<std::string> command_line_arguments(int argc, char** argv);
