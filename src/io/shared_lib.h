// Shared libraries that only some runs need (the terminal description, the
// audio library, the many-string matcher) are loaded at their first use
// instead of at every start of the program: a filter run in a script pays
// nothing for screen control, sound or string sets it never uses.
#pragma once

struct SharedLib {
    const char* soname;     // e.g. "libasound.so.2"
    void* handle = nullptr;
    bool tried = false;     // loading was attempted (handle null: it failed)
};

// The address of `name` in the library, loading the library first; null when
// the library or the symbol cannot be had.
void* shared_symbol(SharedLib& lib, const char* name);

// Fills `fn` with the symbol `name`, typed as the declared function it
// stands for; false when it is missing.
template <typename Fn>
bool bind_symbol(SharedLib& lib, Fn*& fn, const char* name) {
    fn = reinterpret_cast<Fn*>(shared_symbol(lib, name));
    return fn != nullptr;
}
