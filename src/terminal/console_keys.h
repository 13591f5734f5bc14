// The keys of a Windows console as the program reads them: one key event of
// the console's input (ReadConsoleInput's KEY_EVENT_RECORD) becomes the PC
// key codes a BIOS keyboard read gives for that key. A plain key is its
// character byte; a function, cursor, editing or Alt key is an extended key:
// 0, then its PC extended code (F1 59, F11 133, Up 72, Alt+X 45).
//
// This is plain data in and out, with no Win32 header, so that it builds
// and is tested on every system; keys_win32.cpp reads the events. The
// constants below are the values the Win32 console gives.
#pragma once
#include <cstdint>

// Bits of the event's control-key state.
namespace console_key_state {
constexpr uint32_t right_alt = 0x0001;
constexpr uint32_t left_alt = 0x0002;
constexpr uint32_t right_ctrl = 0x0004;
constexpr uint32_t left_ctrl = 0x0008;
constexpr uint32_t shift = 0x0010;
constexpr uint32_t num_lock = 0x0020;
constexpr uint32_t scroll_lock = 0x0040;
constexpr uint32_t caps_lock = 0x0080;
// A key of the grey blocks (cursor and editing keys beside the letters,
// keypad Enter and /) rather than of the numeric keypad.
constexpr uint32_t enhanced = 0x0100;
}  // namespace console_key_state

// Virtual key codes the mapping looks at.
namespace console_vk {
constexpr uint16_t back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D;
constexpr uint16_t shift = 0x10, control = 0x11, menu = 0x12;  // menu: Alt
constexpr uint16_t escape = 0x1B, space = 0x20;
constexpr uint16_t prior = 0x21, next = 0x22, end = 0x23, home = 0x24;
constexpr uint16_t left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr uint16_t insert = 0x2D, del = 0x2E;
constexpr uint16_t multiply = 0x6A, add = 0x6B, subtract = 0x6D, divide = 0x6F;
constexpr uint16_t f1 = 0x70, f12 = 0x7B;
}  // namespace console_vk

struct ConsoleKeyEvent {
    bool key_down = true;
    uint16_t virtual_key = 0;
    uint16_t scan_code = 0;
    uint32_t control_state = 0;
    // The character in the console's input code page; 0 for none.
    unsigned char character = 0;
};

enum class PcKeyKind {
    None,      // no key for the program (a key release, a lone Shift, ...)
    Plain,     // reads as `code`
    Extended,  // reads as 0, then `code`
};

struct PcKey {
    PcKeyKind kind = PcKeyKind::None;
    int code = 0;
};

// The PC key of a console key event. Key releases give none, but for the
// release of Alt that ends a character typed as Alt + keypad digits, which
// brings that character. Shift, Ctrl and Alt on their own give none. Ctrl
// wins over Alt and Alt over Shift for keys with one code each way; Ctrl and
// Alt together with a character (AltGr on many layouts) give the character.
PcKey pc_key(const ConsoleKeyEvent& event);

// The codes a key read hands out, one at a time: a code pushed back first,
// then the codes of the keys taken from the console (an extended key's 0
// and then its code; a key held down comes in one event with a repeat count
// and reads that many times).
class ConsoleKeyQueue {
public:
    // Adds the key of one event; a key of kind None adds nothing, and so
    // does any key while codes of the last one are left (a key is taken
    // from the console only when all before it was read).
    void add(const PcKey& key, unsigned repeat = 1);
    // That code (low byte) is read next; at most one is pending.
    void push_back(int code) { pushed_ = code & 0xff; }
    bool pending() const { return pushed_ >= 0 || count_ > 0 || repeats_ > 0; }
    // The next code; only when pending.
    int take();

private:
    int pushed_ = -1;
    int codes_[2] = {0, 0};
    int count_ = 0;
    PcKey repeated_;
    unsigned repeats_ = 0;  // further readings of repeated_
};
