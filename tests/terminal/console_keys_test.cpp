// Windows console key events to PC key codes (terminal/console_keys.h).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/console_keys.h"
#include "terminal/key_decoder.h"

namespace {

// Short names for the console's modifier bits; the cases combine them with | as a console event
// would.
constexpr uint32_t st_shift = console_key_state::shift;
constexpr uint32_t st_ctrl = console_key_state::left_ctrl;
constexpr uint32_t st_alt = console_key_state::left_alt;
constexpr uint32_t st_altgr = console_key_state::right_alt | console_key_state::left_ctrl;  // as the console reports AltGr
// The enhanced bit marks grey keys, which tells them from keypad keys with the same virtual key:
// alt_grey_up gives 152, while Alt with keypad Home gives no key.
constexpr uint32_t st_grey = console_key_state::enhanced;

// One row of the table: name labels the test, and code is checked only when kind is not None.
struct KeyEventCase {
    const char* name;
    ConsoleKeyEvent event;
    PcKeyKind kind;
    int code;
};

// Field order follows ConsoleKeyEvent's aggregate: key-down flag, virtual key, scan code, modifier
// state, character byte.
ConsoleKeyEvent key_down_event(uint16_t virtual_key, uint16_t scan, uint32_t state, unsigned char ch) {
    return {true, virtual_key, scan, state, ch};
}
// The same event marked as a release; in the table, only a release of Alt that carries a character
// yields a key.
ConsoleKeyEvent key_up_event(uint16_t virtual_key, uint16_t scan, uint32_t state, unsigned char ch) {
    return {false, virtual_key, scan, state, ch};
}

using KeyKind = PcKeyKind;
// The numbers follow a fixed pattern: Shift-F1..F10 are 84..93 (25 above plain), Ctrl 94..103 (35
// above), Alt 104..113 (45 above), and F11 and F12 run in pairs from 133 to 140. Ctrl wins over
// Alt, and Alt over Shift. Alt with the digit row goes '1' 120 to '0' 129, '-' 130, '=' 131.
// Without a scan code, Alt falls back to the virtual key ('X' gives 45). AltGr yields its
// character and never an Alt code. Ctrl-Backspace is 127 even when the console gives no character.
const KeyEventCase key_event_cases[] = {
    // Function keys: F1..F10 59..68, F11/F12 133/134, and their Shift, Ctrl
    // and Alt codes.
    {"f1", key_down_event(0x70, 59, 0, 0), KeyKind::Extended, 59},
    {"f5", key_down_event(0x74, 63, 0, 0), KeyKind::Extended, 63},
    {"f10", key_down_event(0x79, 68, 0, 0), KeyKind::Extended, 68},
    {"f11", key_down_event(0x7A, 87, 0, 0), KeyKind::Extended, 133},
    {"f12", key_down_event(0x7B, 88, 0, 0), KeyKind::Extended, 134},
    {"shift_f1", key_down_event(0x70, 59, st_shift, 0), KeyKind::Extended, 84},
    {"shift_f10", key_down_event(0x79, 68, st_shift, 0), KeyKind::Extended, 93},
    {"shift_f11", key_down_event(0x7A, 87, st_shift, 0), KeyKind::Extended, 135},
    {"shift_f12", key_down_event(0x7B, 88, st_shift, 0), KeyKind::Extended, 136},
    {"ctrl_f1", key_down_event(0x70, 59, st_ctrl, 0), KeyKind::Extended, 94},
    {"right_ctrl_f10", key_down_event(0x79, 68, console_key_state::right_ctrl, 0), KeyKind::Extended, 103},
    {"ctrl_f11", key_down_event(0x7A, 87, st_ctrl, 0), KeyKind::Extended, 137},
    {"ctrl_f12", key_down_event(0x7B, 88, st_ctrl, 0), KeyKind::Extended, 138},
    {"alt_f1", key_down_event(0x70, 59, st_alt, 0), KeyKind::Extended, 104},
    {"right_alt_f10", key_down_event(0x79, 68, console_key_state::right_alt, 0), KeyKind::Extended, 113},
    {"alt_f11", key_down_event(0x7A, 87, st_alt, 0), KeyKind::Extended, 139},
    {"alt_f12", key_down_event(0x7B, 88, st_alt, 0), KeyKind::Extended, 140},
    {"ctrl_wins_over_alt", key_down_event(0x70, 59, st_ctrl | st_alt, 0), KeyKind::Extended, 94},
    {"alt_wins_over_shift", key_down_event(0x70, 59, st_alt | st_shift, 0), KeyKind::Extended, 104},
    {"num_lock_changes_nothing",
     key_down_event(0x70, 59, console_key_state::num_lock | console_key_state::caps_lock, 0), KeyKind::Extended, 59},

    // Cursor and editing keys, grey and on the keypad (NumLock off).
    {"up", key_down_event(console_vk::up, 72, st_grey, 0), KeyKind::Extended, 72},
    {"down", key_down_event(console_vk::down, 80, st_grey, 0), KeyKind::Extended, 80},
    {"left", key_down_event(console_vk::left, 75, st_grey, 0), KeyKind::Extended, 75},
    {"right", key_down_event(console_vk::right, 77, st_grey, 0), KeyKind::Extended, 77},
    {"home", key_down_event(console_vk::home, 71, st_grey, 0), KeyKind::Extended, 71},
    {"end", key_down_event(console_vk::end, 79, st_grey, 0), KeyKind::Extended, 79},
    {"page_up", key_down_event(console_vk::prior, 73, st_grey, 0), KeyKind::Extended, 73},
    {"page_down", key_down_event(console_vk::next, 81, st_grey, 0), KeyKind::Extended, 81},
    {"insert", key_down_event(console_vk::insert, 82, st_grey, 0), KeyKind::Extended, 82},
    {"delete", key_down_event(console_vk::del, 83, st_grey, 0), KeyKind::Extended, 83},
    {"keypad_up", key_down_event(console_vk::up, 72, 0, 0), KeyKind::Extended, 72},
    {"keypad_5", key_down_event(console_vk::clear, 76, 0, 0), KeyKind::Extended, 76},
    {"shift_up_is_up", key_down_event(console_vk::up, 72, st_grey | st_shift, 0), KeyKind::Extended, 72},
    {"ctrl_left", key_down_event(console_vk::left, 75, st_grey | st_ctrl, 0), KeyKind::Extended, 115},
    {"ctrl_right", key_down_event(console_vk::right, 77, st_grey | st_ctrl, 0), KeyKind::Extended, 116},
    {"ctrl_home", key_down_event(console_vk::home, 71, st_grey | st_ctrl, 0), KeyKind::Extended, 119},
    {"ctrl_page_up", key_down_event(console_vk::prior, 73, st_grey | st_ctrl, 0), KeyKind::Extended, 132},
    {"ctrl_up", key_down_event(console_vk::up, 72, st_grey | st_ctrl, 0), KeyKind::Extended, 141},
    {"ctrl_delete", key_down_event(console_vk::del, 83, st_grey | st_ctrl, 0), KeyKind::Extended, 147},
    {"alt_grey_up", key_down_event(console_vk::up, 72, st_grey | st_alt, 0), KeyKind::Extended, 152},
    {"alt_grey_delete", key_down_event(console_vk::del, 83, st_grey | st_alt, 0), KeyKind::Extended, 163},
    // Alt with the keypad types a character by its number: the digits are
    // no keys, the character comes with Alt's release.
    {"alt_keypad_home_is_a_digit", key_down_event(console_vk::home, 71, st_alt, 0), KeyKind::None, 0},
    {"alt_keypad_digit_numlock", key_down_event(0x61, 79, st_alt | console_key_state::num_lock, 0), KeyKind::None, 0},
    {"alt_release_brings_the_character", key_up_event(console_vk::menu, 56, 0, 'A'), KeyKind::Plain, 'A'},
    {"alt_release_without_character", key_up_event(console_vk::menu, 56, 0, 0), KeyKind::None, 0},
    {"keypad_digit_numlock", key_down_event(0x67, 71, console_key_state::num_lock, '7'), KeyKind::Plain, '7'},

    // Alt with the typing block: the key's scan code, the digit row 120 up.
    {"alt_q", key_down_event('Q', 16, st_alt, 'q'), KeyKind::Extended, 16},
    {"alt_a", key_down_event('A', 30, st_alt, 'a'), KeyKind::Extended, 30},
    {"alt_x", key_down_event('X', 45, st_alt, 'x'), KeyKind::Extended, 45},
    {"alt_m", key_down_event('M', 50, st_alt, 'm'), KeyKind::Extended, 50},
    {"alt_shift_x", key_down_event('X', 45, st_alt | st_shift, 'X'), KeyKind::Extended, 45},
    {"right_alt_x", key_down_event('X', 45, console_key_state::right_alt, 'x'), KeyKind::Extended, 45},
    {"alt_1", key_down_event('1', 2, st_alt, '1'), KeyKind::Extended, 120},
    {"alt_0", key_down_event('0', 11, st_alt, '0'), KeyKind::Extended, 129},
    {"alt_minus", key_down_event(0xBD, 12, st_alt, '-'), KeyKind::Extended, 130},
    {"alt_equals", key_down_event(0xBB, 13, st_alt, '='), KeyKind::Extended, 131},
    {"alt_slash", key_down_event(0xBF, 53, st_alt, '/'), KeyKind::Extended, 53},
    {"alt_position_not_layout", key_down_event('Z', 21, st_alt, 'z'), KeyKind::Extended, 21},  // German Z sits where Y is
    {"alt_no_scan_code", key_down_event('X', 0, st_alt, 'x'), KeyKind::Extended, 45},
    {"alt_no_scan_code_nor_char", key_down_event('D', 0, st_alt, 0), KeyKind::Extended, 32},
    {"alt_space_is_a_space", key_down_event(console_vk::space, 57, st_alt, ' '), KeyKind::Plain, ' '},
    {"alt_enter", key_down_event(console_vk::enter, 28, st_alt, 13), KeyKind::Extended, 28},
    {"alt_keypad_enter", key_down_event(console_vk::enter, 28, st_alt | st_grey, 13), KeyKind::Extended, 166},
    {"alt_escape", key_down_event(console_vk::escape, 1, st_alt, 27), KeyKind::Extended, 1},
    {"alt_backspace", key_down_event(console_vk::back, 14, st_alt, 8), KeyKind::Extended, 14},
    {"alt_tab", key_down_event(console_vk::tab, 15, st_alt, 9), KeyKind::Extended, 165},
    {"altgr_character", key_down_event('Q', 16, st_altgr, '@'), KeyKind::Plain, '@'},
    {"altgr_without_character", key_down_event('Q', 16, st_altgr, 0), KeyKind::None, 0},

    // Enter, Esc, Backspace, Tab.
    {"enter", key_down_event(console_vk::enter, 28, 0, 13), KeyKind::Plain, 13},
    {"keypad_enter", key_down_event(console_vk::enter, 28, st_grey, 13), KeyKind::Plain, 13},
    {"ctrl_enter", key_down_event(console_vk::enter, 28, st_ctrl, 10), KeyKind::Plain, 10},
    {"escape", key_down_event(console_vk::escape, 1, 0, 27), KeyKind::Plain, 27},
    {"backspace", key_down_event(console_vk::back, 14, 0, 8), KeyKind::Plain, 8},
    {"ctrl_backspace", key_down_event(console_vk::back, 14, st_ctrl, 127), KeyKind::Plain, 127},
    {"ctrl_backspace_no_char", key_down_event(console_vk::back, 14, st_ctrl, 0), KeyKind::Plain, 127},
    {"tab", key_down_event(console_vk::tab, 15, 0, 9), KeyKind::Plain, 9},
    {"shift_tab", key_down_event(console_vk::tab, 15, st_shift, 9), KeyKind::Extended, 15},
    {"ctrl_tab", key_down_event(console_vk::tab, 15, st_ctrl, 0), KeyKind::Extended, 148},

    // Ordinary characters, Ctrl letters, the grey keypad's operators.
    {"letter", key_down_event('A', 30, 0, 'a'), KeyKind::Plain, 'a'},
    {"shifted_letter", key_down_event('A', 30, st_shift, 'A'), KeyKind::Plain, 'A'},
    {"caps_letter", key_down_event('A', 30, console_key_state::caps_lock, 'A'), KeyKind::Plain, 'A'},
    {"digit", key_down_event('5', 6, 0, '5'), KeyKind::Plain, '5'},
    {"space", key_down_event(console_vk::space, 57, 0, ' '), KeyKind::Plain, ' '},
    {"punctuation", key_down_event(0xBA, 39, st_shift, ':'), KeyKind::Plain, ':'},
    {"code_page_byte", key_down_event(0xDE, 40, 0, 0x82), KeyKind::Plain, 0x82},  // e-acute in code page 437
    {"ctrl_a", key_down_event('A', 30, st_ctrl, 1), KeyKind::Plain, 1},
    {"ctrl_z", key_down_event('Z', 44, st_ctrl, 26), KeyKind::Plain, 26},
    {"ctrl_open_bracket", key_down_event(0xDB, 26, st_ctrl, 27), KeyKind::Plain, 27},
    {"ctrl_2_is_nul", key_down_event('2', 3, st_ctrl, 0), KeyKind::Extended, 3},
    {"ctrl_key_without_character", key_down_event('3', 4, st_ctrl, 0), KeyKind::None, 0},
    {"keypad_star", key_down_event(console_vk::multiply, 55, 0, '*'), KeyKind::Plain, '*'},
    {"keypad_slash", key_down_event(console_vk::divide, 53, st_grey, '/'), KeyKind::Plain, '/'},
    {"ctrl_keypad_slash", key_down_event(console_vk::divide, 53, st_grey | st_ctrl, 0), KeyKind::Extended, 149},
    {"ctrl_keypad_plus", key_down_event(console_vk::add, 78, st_ctrl, 0), KeyKind::Extended, 144},
    {"alt_keypad_minus", key_down_event(console_vk::subtract, 74, st_alt, 0), KeyKind::Extended, 74},
    {"alt_keypad_star", key_down_event(console_vk::multiply, 55, st_alt, 0), KeyKind::Extended, 55},

    // No key: releases, lone modifiers, keys without a PC code.
    {"letter_release", key_up_event('A', 30, 0, 'a'), KeyKind::None, 0},
    {"enter_release", key_up_event(console_vk::enter, 28, 0, 13), KeyKind::None, 0},
    {"f1_release", key_up_event(0x70, 59, 0, 0), KeyKind::None, 0},
    {"shift_alone", key_down_event(console_vk::shift, 42, st_shift, 0), KeyKind::None, 0},
    {"ctrl_alone", key_down_event(console_vk::control, 29, st_ctrl, 0), KeyKind::None, 0},
    {"alt_alone", key_down_event(console_vk::menu, 56, st_alt, 0), KeyKind::None, 0},
    {"windows_key", key_down_event(0x5B, 91, st_grey, 0), KeyKind::None, 0},
    {"f13", key_down_event(0x7C, 100, 0, 0), KeyKind::None, 0},
};

// Failures and test names show the case's name, not its bytes.
void PrintTo(const KeyEventCase& c, std::ostream* os) { *os << c.name; }

// Parameterised over key_event_cases; each row becomes its own test.
class ConsoleKeyEvents : public ::testing::TestWithParam<KeyEventCase> {};

TEST_P(ConsoleKeyEvents, GiveThePcKey) {
    const KeyEventCase& c = GetParam();
    const PcKey k = pc_key(c.event);
    EXPECT_EQ(k.kind, c.kind);
    // A None result carries no code worth checking.
    if (c.kind != PcKeyKind::None) {
        EXPECT_EQ(k.code, c.code);
    }
}

// The lambda names each generated test by the case's name, so names must stay unique and use only
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleKeyEvents, ::testing::ValuesIn(key_event_cases),
                         [](const ::testing::TestParamInfo<KeyEventCase>& i) { return i.param.name; });

// A key reads the same on Windows as through a terminal: each function and
// grey editing key, plain and with each modifier, against what the
// terminal's decoder makes of xterm's sequence for it.
TEST(ConsoleKeyEvents, AgreeWithTheTerminalDecoder) {
    // Each key's xterm sequence is ESC [ number ; modifier final; F5 with Ctrl, for example, is
    // ESC [15;5~.
    struct Named { uint16_t virtual_key; const char* number; char final; };
    const Named keys[] = {
        {0x70, "1", 'P'},  {0x71, "1", 'Q'},  {0x72, "1", 'R'},  {0x73, "1", 'S'},
        {0x74, "15", '~'}, {0x75, "17", '~'}, {0x76, "18", '~'}, {0x77, "19", '~'},
        {0x78, "20", '~'}, {0x79, "21", '~'}, {0x7A, "23", '~'}, {0x7B, "24", '~'},
        {console_vk::home, "1", 'H'},   {console_vk::up, "1", 'A'},
        {console_vk::prior, "5", '~'},  {console_vk::left, "1", 'D'},
        {console_vk::right, "1", 'C'},  {console_vk::end, "1", 'F'},
        {console_vk::down, "1", 'B'},   {console_vk::next, "6", '~'},
        {console_vk::insert, "2", '~'}, {console_vk::del, "3", '~'},
    };
    // xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
    const struct { uint32_t state; int xterm; } modifiers[] = {
        {0, 1}, {st_shift, 2}, {st_alt, 3}, {st_ctrl, 5}, {st_ctrl | st_alt, 7}, {st_alt | st_shift, 4},
    };
    // One decoder is reused for all 132 sequences (22 keys by 6 modifiers).
    KeyDecoder decoder;
    for (const Named& k : keys) {
        for (const auto& m : modifiers) {
            // Home with Alt, for example, becomes ESC [1;3H.
            const std::string seq = std::string("\x1b[") + k.number + ";" + std::to_string(m.xterm) + k.final;
            const DecodedKey d = decoder.decode(reinterpret_cast<const unsigned char*>(seq.data()),
                                                seq.size(), true);
            // The scan code is 0 and the enhanced bit is set, so the console side must find the
            // key from its virtual key alone, as grey keys do.
            const PcKey p = pc_key(key_down_event(k.virtual_key, 0, m.state | st_grey, 0));
            // ASSERT stops the test at the first sequence the decoder does not read as an extended
            // key; substr(1) drops the Esc byte so that the message prints readably.
            ASSERT_EQ(d.status, KeyStatus::Extended) << seq.substr(1);
            EXPECT_EQ(p.kind, PcKeyKind::Extended) << seq.substr(1);
            // The message names the virtual key and state, since the sequence alone does not show
            // the console event.
            EXPECT_EQ(p.code, d.code) << "key " << k.virtual_key << " state " << m.state;
        }
    }
}

// Alt with each letter and digit of a US keyboard, by its scan code, gives
// the code the terminal's Esc-prefixed Alt keys give.
TEST(ConsoleKeyEvents, AltKeysAgreeWithTheTerminalDecoder) {
    // US rows of digits and letters; first_scan holds each row's leftmost scan code, and the codes
    // rise by one across a row, so Q is 16 and P is 25.
    const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int first_scan[] = {2, 16, 30, 44};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; rows[r][i]; ++i) {
            const unsigned char key = static_cast<unsigned char>(rows[r][i]);
            // The same byte serves as both virtual key and character.
            const PcKey p = pc_key(key_down_event(key, static_cast<uint16_t>(first_scan[r] + i), st_alt, key));
            EXPECT_EQ(p.kind, PcKeyKind::Extended) << key;
            EXPECT_EQ(p.code, alt_key_code(key)) << key;
        }
    }
}

// What a run reads of the keys taken, code by code.
std::vector<int> read_queued_codes(ConsoleKeyQueue& q) {
    // The cap of 64 ends the loop even if pending() never turns false, so a queue that stays
    // pending fails the comparison instead of hanging the test.
    std::vector<int> codes;
    while (q.pending() && codes.size() < 64) codes.push_back(q.take());
    return codes;
}

TEST(ConsoleKeyQueue, HandsOutEachKeysCodesInOrder) {
    // A key and how many times add() repeats it; a repeat of 0 adds nothing.
    struct Step { PcKey key; unsigned repeat; };
    const struct {
        const char* name;
        std::vector<Step> keys;  // each added once the codes before it are read
        int pushed;              // -1: none
        std::vector<int> codes;
    } cases[] = {
        {"plain", {{{PcKeyKind::Plain, 'a'}, 1}}, -1, {'a'}},
        {"extended_reads_0_then_code", {{{PcKeyKind::Extended, 59}, 1}}, -1, {0, 59}},
        {"repeat_count", {{{PcKeyKind::Plain, 'x'}, 3}}, -1, {'x', 'x', 'x'}},
        {"repeated_extended", {{{PcKeyKind::Extended, 72}, 2}}, -1, {0, 72, 0, 72}},
        {"no_key", {{{PcKeyKind::None, 0}, 1}}, -1, {}},
        {"repeat_zero", {{{PcKeyKind::Plain, 'a'}, 0}}, -1, {}},
        {"pushed_first", {{{PcKeyKind::Extended, 80}, 1}}, 'n', {'n', 0, 80}},
        {"pushed_low_byte", {}, 0x14e, {0x4e}},
        {"keys_in_turn", {{{PcKeyKind::Plain, 'a'}, 1}, {{PcKeyKind::Extended, 45}, 1}}, -1, {'a', 0, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleKeyQueue q;
        EXPECT_FALSE(q.pending());
        std::vector<int> codes;
        for (const Step& s : c.keys) {
            q.add(s.key, s.repeat);
            // The pushed value goes in after the first key but before any read, so it comes out
            // first: pushed_first reads 'n', 0, 80.
            if (&s == &c.keys.front() && c.pushed >= 0) q.push_back(c.pushed);
            const std::vector<int> more = read_queued_codes(q);
            codes.insert(codes.end(), more.begin(), more.end());
        }
        // With no keys, the pushed value alone is read back, and only its low byte: 0x14e gives
        // 0x4e.
        if (c.keys.empty() && c.pushed >= 0) {
            q.push_back(c.pushed);
            codes = read_queued_codes(q);
        }
        EXPECT_EQ(codes, c.codes);
        // Every case must leave the queue empty once its codes are read.
        EXPECT_FALSE(q.pending());
    }
}

// A key is taken from the console only when all before it was read: one
// added while codes are left is not mixed into them.
TEST(ConsoleKeyQueue, TakesNoKeyWhileCodesAreLeft) {
    ConsoleKeyQueue q;
    // F1 twice queues 0, 59, 0, 59; the 'z' added before these are read never shows up, not even
    // after them.
    q.add({PcKeyKind::Extended, 59}, 2);
    q.add({PcKeyKind::Plain, 'z'}, 1);
    EXPECT_EQ(read_queued_codes(q), (std::vector<int>{0, 59, 0, 59}));
}

}  // namespace
