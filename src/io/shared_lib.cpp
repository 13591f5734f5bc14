/*
 * Loads the library at its first symbol lookup and only then; a failed load is remembered and
 * never retried.
 */
#include "io/shared_lib.h"

#include "platform/library.h"

void* shared_symbol(SharedLib& lib, const char* name) {
    if (!lib.tried) {
        lib.tried = true;
        lib.handle = library_load(lib.soname);
    }
    return lib.handle ? library_symbol(lib.handle, name) : nullptr;
}
