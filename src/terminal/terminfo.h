// The terminal's description from terminfo, kept apart because the library's
// header defines capability names (clear_screen, lines, ...) as macros.
#pragma once
#include <cstddef>

// Loads the entry of $TERM once per process; false when there is none.
bool terminfo_load(int fd);
// A string capability by its terminfo name, or null when absent.
const char* terminfo_string(const char* name);
// A numeric capability, or -1 when absent.
int terminfo_number(const char* name);

// Control text collected for one write.
struct TermText {
    char data[2048];
    std::size_t length = 0;
    bool overflow = false;
    void add(const char* s, std::size_t n);
    void add(const char* s);
};

// Appends a capability, with up to two parameters, through tputs (which
// expands padding). False when the capability is absent.
bool terminfo_put(TermText& out, const char* name);
bool terminfo_put(TermText& out, const char* name, int p1);
bool terminfo_put(TermText& out, const char* name, int p1, int p2);
