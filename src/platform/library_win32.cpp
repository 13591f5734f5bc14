#include "platform/library.h"

#include <windows.h>

#include "platform/win32_support.h"

void* library_load(const char* name) {
    // No error box for a library that is missing: the caller does without.
    const UINT before = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const HMODULE lib = ::LoadLibraryW(wide_from_utf8(name).c_str());
    ::SetErrorMode(before);
    return reinterpret_cast<void*>(lib);
}

void* library_symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}
