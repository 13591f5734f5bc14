// Path separators. Names that the user writes are read with "/" everywhere
// (inputs/file_names.h), and the walk joins folders and entries with it.
#pragma once
#include <string_view>

// The characters that end a folder's part in a path that the system hands
// over (the program's own path): "/" on POSIX; "\" and "/" on Windows,
// whose system gives "\".
extern const std::string_view platform_path_separators;
// The separator of names as the program shows them (headers, reports):
// "/" on POSIX, "\" on Windows, as its users write them.
extern const char platform_path_separator;
