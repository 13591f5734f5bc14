// Turns the bytes a terminal sends for a key into PC key codes: a plain key
// is its byte (Backspace's DEL reads as 8), a function, cursor, editing or
// Alt key is an extended key with its PC extended code (F1 59, Up 72, Alt+X
// 45, ...). Sequences come from the terminal's own key capabilities (added
// with add) and from the common xterm and Linux console forms.
#pragma once
#include <cstddef>
#include <cstdint>

enum class KeyStatus {
    Plain,     // `code` is the key's byte
    Extended,  // `code` is the PC extended code; reads as 0, then code
    NeedMore,  // the bytes may be the start of a longer sequence
    Dropped,   // a sequence with no PC key: `used` bytes are skipped
};

struct DecodedKey {
    KeyStatus status = KeyStatus::NeedMore;
    int code = 0;
    std::size_t used = 0;
};

class KeyDecoder {
public:
    // A sequence that stands for an extended key. The text must outlive the
    // decoder (terminfo's strings do). Empty or non-escape texts are ignored.
    void add(const char* sequence, uint8_t extended_code);
    void clear() { count_ = 0; }

    // Decodes the key at the start of bytes[0, n). `complete` says that no
    // more bytes follow soon, so a lone Esc is the Esc key and "Esc O" is
    // Alt+O.
    DecodedKey decode(const unsigned char* bytes, std::size_t n, bool complete) const;

private:
    struct Entry {
        const char* text;
        std::size_t length;
        uint8_t code;
    };
    static constexpr std::size_t capacity = 48;
    Entry entries_[capacity] = {};
    std::size_t count_ = 0;
};

// The PC extended code of Alt with this byte (a letter of either case, a
// digit, or one of - = [ ] ; ' ` \ , . /), or 0 when there is none.
int alt_key_code(unsigned char c);
