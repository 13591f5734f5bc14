#include "io/shared_lib.h"

#include <dlfcn.h>

void* shared_symbol(SharedLib& lib, const char* name) {
    if (!lib.tried) {
        lib.tried = true;
        lib.handle = ::dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
    }
    return lib.handle ? ::dlsym(lib.handle, name) : nullptr;
}
