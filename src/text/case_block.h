// Case conversion of a run of bytes in place, 16 at a time.
#pragma once
#include <cstddef>

// Converts a-z to A-Z (or A-Z to a-z) in place, every other byte unchanged.
void convert_case_block(char* text, std::size_t n, bool to_upper);
