/*
 * Reads the terminal's description through a terminfo library opened at run time. The five calls
 * are bound by name and setupterm runs on the first terminfo_load; its outcome is kept in `state`,
 * so later queries answer without trying again. Capabilities come back as strings or numbers.
 * terminfo_put has tparm fill in a capability's parameters, then passes it through tputs into a
 * TermText, whose add refuses any piece that does not fit.
 */
#include "terminal/terminfo.h"

#include <cstring>
#include <term.h>

#include "io/shared_lib.h"

namespace {
// -1 is final: a library that fails to bind, or a setupterm that fails, is never tried again in
// this process.
int state = 0;  // 0 not tried, 1 loaded, -1 none

// The terminal description library, loaded with the first description.
SharedLib tinfo{"libtinfo.so.6"};
struct TinfoCalls {
    decltype(::setupterm)* setupterm = nullptr;
    decltype(::tigetstr)* tigetstr = nullptr;
    decltype(::tigetnum)* tigetnum = nullptr;
    decltype(::tparm)* tparm = nullptr;
    decltype(::tputs)* tputs = nullptr;
} ti;

bool load_tinfo() {
    return bind_symbol(tinfo, ti.setupterm, "setupterm") && bind_symbol(tinfo, ti.tigetstr, "tigetstr") &&
           bind_symbol(tinfo, ti.tigetnum, "tigetnum") && bind_symbol(tinfo, ti.tparm, "tparm") &&
           bind_symbol(tinfo, ti.tputs, "tputs");
}
// Where put_byte appends. It is set only while put_text's tputs call runs, because tputs hands
// put_byte nothing but the byte.
TermText* sink = nullptr;

int put_byte(int c) {
    if (sink) {
        char ch = static_cast<char>(c);
        sink->add(&ch, 1);
    }
    return c;
}

// tigetstr answers (char*)-1 for a name that is not a string capability.
const char* usable(const char* s) {
    if (s == nullptr || s == reinterpret_cast<const char*>(-1) || *s == 0) return nullptr;
    return s;
}

bool put_text(TermText& out, const char* text) {
    if (!text) return false;
    sink = &out;
    ti.tputs(text, 1, put_byte);
    sink = nullptr;
    return true;
}
}  // namespace

void TermText::add(const char* s, std::size_t n) {
    // Written as a subtraction from the room left, so the check cannot wrap. A piece that does not
    // fit is dropped whole and overflow stays set; write_tty then writes nothing.
    if (n > sizeof data - length) {
        overflow = true;
        return;
    }
    std::memcpy(data + length, s, n);
    length += n;
}

void TermText::add(const char* s) { add(s, std::strlen(s)); }

bool terminfo_load(int fd) {
    if (state == 0) {
        int err = 0;
        state = load_tinfo() && ti.setupterm(nullptr, fd, &err) == 0 ? 1 : -1;  // 0 is OK
    }
    return state == 1;
}

const char* terminfo_string(const char* name) {
    if (state != 1) return nullptr;
    return usable(ti.tigetstr(name));
}

int terminfo_number(const char* name) {
    if (state != 1) return -1;
    int n = ti.tigetnum(name);
    // Any negative answer from tigetnum becomes -1.
    return n < 0 ? -1 : n;
}

bool terminfo_put(TermText& out, const char* name) { return put_text(out, terminfo_string(name)); }

bool terminfo_put(TermText& out, const char* name, int p1) {
    const char* cap = terminfo_string(name);
    if (!cap) return false;
    return put_text(out, usable(ti.tparm(cap, static_cast<long>(p1), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L)));
}

bool terminfo_put(TermText& out, const char* name, int p1, int p2) {
    const char* cap = terminfo_string(name);
    if (!cap) return false;
    return put_text(out, usable(ti.tparm(cap, static_cast<long>(p1), static_cast<long>(p2), 0L, 0L,
                                      0L, 0L, 0L, 0L, 0L)));
}
