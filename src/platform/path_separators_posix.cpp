/*
 * On POSIX, only "/" splits system paths, and names are shown with it.
 */
#include "platform/path_separators.h"

const std::string_view platform_path_separators = "/";
const char platform_path_separator = '/';
