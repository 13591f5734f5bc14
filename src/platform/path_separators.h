// The characters that end a folder's part in a path that the system hands
// over (the program's own path): "/" on POSIX; "\" and "/" on Windows,
// whose system gives "\". Names that the user writes are read with "/"
// everywhere (inputs/file_names.h).
#pragma once
#include <string_view>

extern const std::string_view platform_path_separators;
