// The bytes that end a line the program writes, as the system's own text
// convention has it: "\n" on POSIX, "\r\n" on Windows.
#pragma once
#include <string_view>

extern const std::string_view platform_line_end;
