#include "terminal/console_keys.h"

#include "terminal/key_decoder.h"

namespace {

namespace st = console_key_state;
namespace vk = console_vk;

PcKey none() { return {}; }
PcKey plain(int code) { return {PcKeyKind::Plain, code}; }
PcKey extended(int code) { return {PcKeyKind::Extended, code}; }

// Function, cursor and editing keys: their PC extended codes plain and with
// Shift, Ctrl and Alt (the same codes the terminal's escape sequences decode
// to, key_decoder.cpp). A PC keyboard gives Shift+cursor keys the plain code.
struct Codes { uint8_t plain, shift, ctrl, alt; };

constexpr Codes function_codes[12] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},   {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},  {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};

struct EditingKey { uint16_t virtual_key; Codes codes; };
constexpr EditingKey editing_keys[] = {
    {vk::home, {71, 71, 119, 151}},  {vk::up, {72, 72, 141, 152}},
    {vk::prior, {73, 73, 132, 153}}, {vk::left, {75, 75, 115, 155}},
    {vk::clear, {76, 76, 143, 76}},  {vk::right, {77, 77, 116, 157}},
    {vk::end, {79, 79, 117, 159}},   {vk::down, {80, 80, 145, 160}},
    {vk::next, {81, 81, 118, 161}},  {vk::insert, {82, 82, 146, 162}},
    {vk::del, {83, 83, 147, 163}},
};

// The grey keypad's operators: their character plain or shifted, an
// extended code with Ctrl or Alt.
struct OperatorKey { uint16_t virtual_key; uint8_t ctrl, alt; };
constexpr OperatorKey operator_keys[] = {
    {vk::divide, 149, 164}, {vk::multiply, 150, 55}, {vk::subtract, 142, 74}, {vk::add, 144, 78},
};

int with_modifiers(const Codes& c, bool ctrl, bool alt, bool shift) {
    if (ctrl) return c.ctrl;
    if (alt) return c.alt;
    if (shift) return c.shift;
    return c.plain;
}

// Alt with a key of the typing block: the PC gives the key's position, its
// scan code (Alt+Q 16), whatever the layout prints on it; the digit row
// reads 120 and up (Alt+1 120, Alt+0 129, Alt+- 130, Alt+= 131). A console
// that reports no scan code has the character or the key's letter.
int alt_code(const ConsoleKeyEvent& e) {
    const int scan = e.scan_code;
    if (scan >= 2 && scan <= 13) return 120 + (scan - 2);
    if ((scan >= 16 && scan <= 27) || (scan >= 30 && scan <= 41) || (scan >= 43 && scan <= 53))
        return scan;
    if (scan == 0) {
        if (int code = alt_key_code(e.character)) return code;
        const uint16_t v = e.virtual_key;
        if ((v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z')) return alt_key_code(static_cast<unsigned char>(v));
    }
    return 0;
}

}  // namespace

PcKey pc_key(const ConsoleKeyEvent& e) {
    const uint16_t v = e.virtual_key;
    const unsigned char ch = e.character;
    if (!e.key_down) {
        // Alt + keypad digits: the character comes with Alt's release.
        return v == vk::menu && ch != 0 ? plain(ch) : none();
    }
    const bool ctrl = e.control_state & (st::left_ctrl | st::right_ctrl);
    const bool alt = e.control_state & (st::left_alt | st::right_alt);
    const bool shift = e.control_state & st::shift;
    const bool alt_only = alt && !ctrl;

    if (v >= vk::f1 && v <= vk::f12)
        return extended(with_modifiers(function_codes[v - vk::f1], ctrl, alt, shift));
    for (const EditingKey& k : editing_keys) {
        if (k.virtual_key != v) continue;
        // Alt with a keypad key types a character by its number, which
        // arrives when Alt is let go: the digit itself is no key.
        if (alt_only && !(e.control_state & st::enhanced)) return none();
        return extended(with_modifiers(k.codes, ctrl, alt, shift));
    }
    if (alt_only && v >= 0x60 && v <= 0x69) return none();  // keypad digits with NumLock on
    for (const OperatorKey& k : operator_keys) {
        if (k.virtual_key != v) continue;
        if (ctrl && !alt) return extended(k.ctrl);
        if (alt_only) return extended(k.alt);
        return ch ? plain(ch) : none();
    }
    switch (v) {
    case vk::enter:
        if (alt_only) return extended(e.control_state & st::enhanced ? 166 : 28);
        return plain(ch ? ch : 13);  // Ctrl+Enter brings 10
    case vk::escape:
        return alt_only ? extended(1) : plain(27);
    case vk::back:
        if (alt_only) return extended(14);
        return plain(ch ? ch : ctrl ? 127 : 8);
    case vk::tab:
        if (alt_only) return extended(165);
        if (ctrl) return extended(148);
        if (shift) return extended(15);
        return plain(9);
    case vk::shift: case vk::control: case vk::menu:
        return none();
    default:
        break;
    }
    if (ctrl && alt) return ch ? plain(ch) : none();  // AltGr: the layout's character
    if (alt) {
        if (int code = alt_code(e)) return extended(code);
        return ch ? plain(ch) : none();  // Alt+Space is a space
    }
    if (ctrl && ch == 0 && e.scan_code == 3) return extended(3);  // Ctrl+2: the NUL key
    return ch ? plain(ch) : none();
}

void ConsoleKeyQueue::add(const PcKey& key, unsigned repeat) {
    if (key.kind == PcKeyKind::None || repeat == 0) return;
    if (count_ > 0 || repeats_ > 0) return;  // keys are taken only when all is read
    if (key.kind == PcKeyKind::Extended) codes_[count_++] = 0;
    codes_[count_++] = key.code;
    repeated_ = key;
    repeats_ = repeat - 1;
}

int ConsoleKeyQueue::take() {
    if (pushed_ >= 0) {
        const int c = pushed_;
        pushed_ = -1;
        return c;
    }
    if (count_ == 0 && repeats_ > 0) {
        --repeats_;
        if (repeated_.kind == PcKeyKind::Extended) codes_[count_++] = 0;
        codes_[count_++] = repeated_.code;
    }
    if (count_ == 0) return 0;
    const int c = codes_[0];
    --count_;
    codes_[0] = codes_[1];
    return c;
}
