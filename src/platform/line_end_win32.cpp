/*
 * Gives the lines the program writes the Windows ending: carriage return, then newline.
 */
#include "platform/line_end.h"

const std::string_view platform_line_end = "\r\n";
