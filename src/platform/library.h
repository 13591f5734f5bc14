// Shared libraries loaded at run time, and their symbols.
#pragma once

// The library's handle; null when it cannot be loaded.
void* library_load(const char* name);
// The symbol's address; null when the library lacks it.
void* library_symbol(void* library, const char* name);
