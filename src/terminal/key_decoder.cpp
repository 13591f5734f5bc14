#include "terminal/key_decoder.h"

#include <cstring>

#include "text/compare.h"

namespace {

constexpr unsigned char esc = 27;

// The keys an escape sequence can name, with their PC extended codes plain
// and with Shift, Ctrl and Alt (PC keyboards give Shift+cursor keys the
// plain code).
enum Key { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
           Home, Up, PgUp, Left, Centre, Right, End, Down, PgDn, Ins, Del, NoKey };

struct Codes { uint8_t plain, shift, ctrl, alt; };

constexpr Codes codes[] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151}, {72, 72, 141, 152}, {73, 73, 132, 153}, {75, 75, 115, 155},
    {76, 76, 143, 76},  {77, 77, 116, 157}, {79, 79, 117, 159}, {80, 80, 145, 160},
    {81, 81, 118, 161}, {82, 82, 146, 162}, {83, 83, 147, 163},
};

// xterm's modifier parameter is 1 + Shift(1) + Alt(2) + Ctrl(4); Ctrl wins
// over Alt, Alt over Shift, as a PC keyboard has one code per key.
int with_modifier(Key key, int modifier) {
    const Codes& c = codes[key];
    int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 4) return c.ctrl;
    if (bits & 2) return c.alt;
    if (bits & 1) return c.shift;
    return c.plain;
}

// "Esc [ n ~" forms (xterm, VT220, Linux console, rxvt).
Key tilde_key(int n) {
    switch (n) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11: return F1;
    case 12: return F2;
    case 13: return F3;
    case 14: return F4;
    case 15: return F5;
    case 17: return F6;
    case 18: return F7;
    case 19: return F8;
    case 20: return F9;
    case 21: return F10;
    case 23: return F11;
    case 24: return F12;
    default: return NoKey;
    }
}

// Final letters of "Esc [ ... X" and "Esc O ... X".
Key letter_key(unsigned char c) {
    switch (c) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'E': return Centre;
    case 'F': return End;
    case 'H': return Home;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    default: return NoKey;
    }
}

DecodedKey plain(int code, std::size_t used) { return {KeyStatus::Plain, code, used}; }
DecodedKey extended(int code, std::size_t used) { return {KeyStatus::Extended, code, used}; }
DecodedKey dropped(std::size_t used) { return {KeyStatus::Dropped, 0, used}; }
DecodedKey need_more() { return {KeyStatus::NeedMore, 0, 0}; }

// Parameters of a control sequence: the first number (default 1) and the
// second (the modifier, default 1).
void read_parameters(const unsigned char* p, std::size_t n, int& first, int& second) {
    int values[2] = {-1, -1};
    int index = 0;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (c >= '0' && c <= '9') {
            if (index < 2) {
                int v = values[index] < 0 ? 0 : values[index];
                if (v < 10000) values[index] = v * 10 + (c - '0');
            }
        } else if (c == ';') {
            ++index;
        }
    }
    first = values[0] < 0 ? 1 : values[0];
    second = values[1] < 0 ? 1 : values[1];
}

// "Esc [" sequences: parameters 0x30-0x3F, intermediates 0x20-0x2F, one
// final byte 0x40-0x7E.
DecodedKey decode_csi(const unsigned char* b, std::size_t n, bool complete) {
    if (n >= 3 && b[2] == '[') {  // Linux console F1-F5: Esc [ [ A..E
        if (n < 4) return complete ? dropped(n) : need_more();
        if (b[3] >= 'A' && b[3] <= 'E') return extended(codes[F1 + (b[3] - 'A')].plain, 4);
        return dropped(4);
    }
    std::size_t i = 2;
    while (i < n && b[i] >= 0x30 && b[i] <= 0x3f) ++i;
    const std::size_t params_end = i;
    while (i < n && b[i] >= 0x20 && b[i] <= 0x2f) ++i;
    if (i == n) return complete ? dropped(n) : need_more();
    unsigned char final = b[i];
    if (final < 0x40 || final > 0x7e) return dropped(i);  // broken: skip up to the odd byte
    int first = 1, modifier = 1;
    read_parameters(b + 2, params_end - 2, first, modifier);
    Key key = NoKey;
    if (final == '~') key = tilde_key(first);
    else if (final == 'Z') return extended(15, i + 1);  // Shift+Tab
    else key = letter_key(final);
    if (key == NoKey) return dropped(i + 1);
    return extended(with_modifier(key, modifier), i + 1);
}

// "Esc O" sequences: an optional modifier digit, then one final byte.
DecodedKey decode_ss3(const unsigned char* b, std::size_t n, bool complete) {
    std::size_t i = 2;
    while (i < n && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
    if (i == n) return complete ? dropped(n) : need_more();
    int first = 1, modifier = 1;
    read_parameters(b + 2, i - 2, first, modifier);
    if (i > 2 && modifier == 1) modifier = first;  // "Esc O 5 P": the digit is the modifier
    unsigned char final = b[i];
    if (final == 'M') return plain(13, i + 1);                       // keypad Enter
    if (final >= 'p' && final <= 'y') return plain('0' + (final - 'p'), i + 1);  // keypad digits
    Key key = letter_key(final);
    if (key == NoKey) return dropped(i + 1);
    return extended(with_modifier(key, modifier), i + 1);
}

}  // namespace

int alt_key_code(unsigned char c) {
    static constexpr char rows[][13] = {"QWERTYUIOP[]", "ASDFGHJKL;'`", "\\ZXCVBNM,./"};
    static constexpr int firsts[] = {16, 30, 43};
    c = static_cast<unsigned char>(fold_char(static_cast<char>(c)));
    if (c >= '1' && c <= '9') return 120 + (c - '1');
    if (c == '0') return 129;
    if (c == '-') return 130;
    if (c == '=') return 131;
    if (c == 127 || c == 8) return 14;  // Alt+Backspace
    if (c == 13) return 28;             // Alt+Enter
    if (c == 0) return 0;
    for (int r = 0; r < 3; ++r) {
        const char* at = std::strchr(rows[r], c);
        if (at) return firsts[r] + static_cast<int>(at - rows[r]);
    }
    return 0;
}

void KeyDecoder::add(const char* sequence, uint8_t extended_code) {
    if (!sequence || sequence[0] != static_cast<char>(esc) || sequence[1] == 0) return;
    if (count_ == capacity) return;
    entries_[count_++] = {sequence, std::strlen(sequence), extended_code};
}

DecodedKey KeyDecoder::decode(const unsigned char* b, std::size_t n, bool complete) const {
    if (n == 0) return need_more();
    if (b[0] != esc) return plain(b[0] == 127 ? 8 : b[0], 1);
    if (n == 1) return complete ? plain(esc, 1) : need_more();

    // The terminal's own sequences first: the longest one that matches; wait
    // while a longer one could still match.
    const Entry* best = nullptr;
    bool longer_possible = false;
    for (std::size_t i = 0; i < count_; ++i) {
        const Entry& e = entries_[i];
        if (e.length <= n) {
            if (std::memcmp(e.text, b, e.length) == 0 && (!best || e.length > best->length)) best = &e;
        } else if (std::memcmp(e.text, b, n) == 0) {
            longer_possible = true;
        }
    }
    if (longer_possible && !complete) return need_more();
    if (best) return extended(best->code, best->length);

    const unsigned char second = b[1];
    if (n == 2 && complete) {
        int alt = alt_key_code(second);
        if (alt) return extended(alt, 2);   // Alt+[ and Alt+O as well
        return plain(esc, 1);
    }
    if (second == '[') return decode_csi(b, n, complete);
    if (second == 'O') return decode_ss3(b, n, complete);
    int alt = alt_key_code(second);
    if (alt) return extended(alt, 2);
    return plain(esc, 1);  // Esc, then the next byte as a key of its own
}
