// Windows console key events to PC key codes (terminal/console_keys.h).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/console_keys.h"
#include "terminal/key_decoder.h"

namespace {

namespace ks = console_key_state;
namespace vk = console_vk;

constexpr uint32_t shift = ks::shift;
constexpr uint32_t ctrl = ks::left_ctrl;
constexpr uint32_t alt = ks::left_alt;
constexpr uint32_t altgr = ks::right_alt | ks::left_ctrl;  // as the console reports AltGr
constexpr uint32_t grey = ks::enhanced;

struct KeyEventCase {
    const char* name;
    ConsoleKeyEvent event;
    PcKeyKind kind;
    int code;
};

ConsoleKeyEvent down(uint16_t virtual_key, uint16_t scan, uint32_t state, unsigned char ch) {
    return {true, virtual_key, scan, state, ch};
}
ConsoleKeyEvent up(uint16_t virtual_key, uint16_t scan, uint32_t state, unsigned char ch) {
    return {false, virtual_key, scan, state, ch};
}

using K = PcKeyKind;
const KeyEventCase key_event_cases[] = {
    // Function keys: F1..F10 59..68, F11/F12 133/134, and their Shift, Ctrl
    // and Alt codes.
    {"f1", down(0x70, 59, 0, 0), K::Extended, 59},
    {"f5", down(0x74, 63, 0, 0), K::Extended, 63},
    {"f10", down(0x79, 68, 0, 0), K::Extended, 68},
    {"f11", down(0x7A, 87, 0, 0), K::Extended, 133},
    {"f12", down(0x7B, 88, 0, 0), K::Extended, 134},
    {"shift_f1", down(0x70, 59, shift, 0), K::Extended, 84},
    {"shift_f10", down(0x79, 68, shift, 0), K::Extended, 93},
    {"shift_f11", down(0x7A, 87, shift, 0), K::Extended, 135},
    {"shift_f12", down(0x7B, 88, shift, 0), K::Extended, 136},
    {"ctrl_f1", down(0x70, 59, ctrl, 0), K::Extended, 94},
    {"right_ctrl_f10", down(0x79, 68, ks::right_ctrl, 0), K::Extended, 103},
    {"ctrl_f11", down(0x7A, 87, ctrl, 0), K::Extended, 137},
    {"ctrl_f12", down(0x7B, 88, ctrl, 0), K::Extended, 138},
    {"alt_f1", down(0x70, 59, alt, 0), K::Extended, 104},
    {"right_alt_f10", down(0x79, 68, ks::right_alt, 0), K::Extended, 113},
    {"alt_f11", down(0x7A, 87, alt, 0), K::Extended, 139},
    {"alt_f12", down(0x7B, 88, alt, 0), K::Extended, 140},
    {"ctrl_wins_over_alt", down(0x70, 59, ctrl | alt, 0), K::Extended, 94},
    {"alt_wins_over_shift", down(0x70, 59, alt | shift, 0), K::Extended, 104},
    {"num_lock_changes_nothing", down(0x70, 59, ks::num_lock | ks::caps_lock, 0), K::Extended, 59},

    // Cursor and editing keys, grey and on the keypad (NumLock off).
    {"up", down(vk::up, 72, grey, 0), K::Extended, 72},
    {"down", down(vk::down, 80, grey, 0), K::Extended, 80},
    {"left", down(vk::left, 75, grey, 0), K::Extended, 75},
    {"right", down(vk::right, 77, grey, 0), K::Extended, 77},
    {"home", down(vk::home, 71, grey, 0), K::Extended, 71},
    {"end", down(vk::end, 79, grey, 0), K::Extended, 79},
    {"page_up", down(vk::prior, 73, grey, 0), K::Extended, 73},
    {"page_down", down(vk::next, 81, grey, 0), K::Extended, 81},
    {"insert", down(vk::insert, 82, grey, 0), K::Extended, 82},
    {"delete", down(vk::del, 83, grey, 0), K::Extended, 83},
    {"keypad_up", down(vk::up, 72, 0, 0), K::Extended, 72},
    {"keypad_5", down(vk::clear, 76, 0, 0), K::Extended, 76},
    {"shift_up_is_up", down(vk::up, 72, grey | shift, 0), K::Extended, 72},
    {"ctrl_left", down(vk::left, 75, grey | ctrl, 0), K::Extended, 115},
    {"ctrl_right", down(vk::right, 77, grey | ctrl, 0), K::Extended, 116},
    {"ctrl_home", down(vk::home, 71, grey | ctrl, 0), K::Extended, 119},
    {"ctrl_page_up", down(vk::prior, 73, grey | ctrl, 0), K::Extended, 132},
    {"ctrl_up", down(vk::up, 72, grey | ctrl, 0), K::Extended, 141},
    {"ctrl_delete", down(vk::del, 83, grey | ctrl, 0), K::Extended, 147},
    {"alt_grey_up", down(vk::up, 72, grey | alt, 0), K::Extended, 152},
    {"alt_grey_delete", down(vk::del, 83, grey | alt, 0), K::Extended, 163},
    // Alt with the keypad types a character by its number: the digits are
    // no keys, the character comes with Alt's release.
    {"alt_keypad_home_is_a_digit", down(vk::home, 71, alt, 0), K::None, 0},
    {"alt_keypad_digit_numlock", down(0x61, 79, alt | ks::num_lock, 0), K::None, 0},
    {"alt_release_brings_the_character", up(vk::menu, 56, 0, 'A'), K::Plain, 'A'},
    {"alt_release_without_character", up(vk::menu, 56, 0, 0), K::None, 0},
    {"keypad_digit_numlock", down(0x67, 71, ks::num_lock, '7'), K::Plain, '7'},

    // Alt with the typing block: the key's scan code, the digit row 120 up.
    {"alt_q", down('Q', 16, alt, 'q'), K::Extended, 16},
    {"alt_a", down('A', 30, alt, 'a'), K::Extended, 30},
    {"alt_x", down('X', 45, alt, 'x'), K::Extended, 45},
    {"alt_m", down('M', 50, alt, 'm'), K::Extended, 50},
    {"alt_shift_x", down('X', 45, alt | shift, 'X'), K::Extended, 45},
    {"right_alt_x", down('X', 45, ks::right_alt, 'x'), K::Extended, 45},
    {"alt_1", down('1', 2, alt, '1'), K::Extended, 120},
    {"alt_0", down('0', 11, alt, '0'), K::Extended, 129},
    {"alt_minus", down(0xBD, 12, alt, '-'), K::Extended, 130},
    {"alt_equals", down(0xBB, 13, alt, '='), K::Extended, 131},
    {"alt_slash", down(0xBF, 53, alt, '/'), K::Extended, 53},
    {"alt_position_not_layout", down('Z', 21, alt, 'z'), K::Extended, 21},  // German Z sits where Y is
    {"alt_no_scan_code", down('X', 0, alt, 'x'), K::Extended, 45},
    {"alt_no_scan_code_nor_char", down('D', 0, alt, 0), K::Extended, 32},
    {"alt_space_is_a_space", down(vk::space, 57, alt, ' '), K::Plain, ' '},
    {"alt_enter", down(vk::enter, 28, alt, 13), K::Extended, 28},
    {"alt_keypad_enter", down(vk::enter, 28, alt | grey, 13), K::Extended, 166},
    {"alt_escape", down(vk::escape, 1, alt, 27), K::Extended, 1},
    {"alt_backspace", down(vk::back, 14, alt, 8), K::Extended, 14},
    {"alt_tab", down(vk::tab, 15, alt, 9), K::Extended, 165},
    {"altgr_character", down('Q', 16, altgr, '@'), K::Plain, '@'},
    {"altgr_without_character", down('Q', 16, altgr, 0), K::None, 0},

    // Enter, Esc, Backspace, Tab.
    {"enter", down(vk::enter, 28, 0, 13), K::Plain, 13},
    {"keypad_enter", down(vk::enter, 28, grey, 13), K::Plain, 13},
    {"ctrl_enter", down(vk::enter, 28, ctrl, 10), K::Plain, 10},
    {"escape", down(vk::escape, 1, 0, 27), K::Plain, 27},
    {"backspace", down(vk::back, 14, 0, 8), K::Plain, 8},
    {"ctrl_backspace", down(vk::back, 14, ctrl, 127), K::Plain, 127},
    {"ctrl_backspace_no_char", down(vk::back, 14, ctrl, 0), K::Plain, 127},
    {"tab", down(vk::tab, 15, 0, 9), K::Plain, 9},
    {"shift_tab", down(vk::tab, 15, shift, 9), K::Extended, 15},
    {"ctrl_tab", down(vk::tab, 15, ctrl, 0), K::Extended, 148},

    // Ordinary characters, Ctrl letters, the grey keypad's operators.
    {"letter", down('A', 30, 0, 'a'), K::Plain, 'a'},
    {"shifted_letter", down('A', 30, shift, 'A'), K::Plain, 'A'},
    {"caps_letter", down('A', 30, ks::caps_lock, 'A'), K::Plain, 'A'},
    {"digit", down('5', 6, 0, '5'), K::Plain, '5'},
    {"space", down(vk::space, 57, 0, ' '), K::Plain, ' '},
    {"punctuation", down(0xBA, 39, shift, ':'), K::Plain, ':'},
    {"code_page_byte", down(0xDE, 40, 0, 0x82), K::Plain, 0x82},  // e-acute in code page 437
    {"ctrl_a", down('A', 30, ctrl, 1), K::Plain, 1},
    {"ctrl_z", down('Z', 44, ctrl, 26), K::Plain, 26},
    {"ctrl_open_bracket", down(0xDB, 26, ctrl, 27), K::Plain, 27},
    {"ctrl_2_is_nul", down('2', 3, ctrl, 0), K::Extended, 3},
    {"ctrl_key_without_character", down('3', 4, ctrl, 0), K::None, 0},
    {"keypad_star", down(vk::multiply, 55, 0, '*'), K::Plain, '*'},
    {"keypad_slash", down(vk::divide, 53, grey, '/'), K::Plain, '/'},
    {"ctrl_keypad_slash", down(vk::divide, 53, grey | ctrl, 0), K::Extended, 149},
    {"ctrl_keypad_plus", down(vk::add, 78, ctrl, 0), K::Extended, 144},
    {"alt_keypad_minus", down(vk::subtract, 74, alt, 0), K::Extended, 74},
    {"alt_keypad_star", down(vk::multiply, 55, alt, 0), K::Extended, 55},

    // No key: releases, lone modifiers, keys without a PC code.
    {"letter_release", up('A', 30, 0, 'a'), K::None, 0},
    {"enter_release", up(vk::enter, 28, 0, 13), K::None, 0},
    {"f1_release", up(0x70, 59, 0, 0), K::None, 0},
    {"shift_alone", down(vk::shift, 42, shift, 0), K::None, 0},
    {"ctrl_alone", down(vk::control, 29, ctrl, 0), K::None, 0},
    {"alt_alone", down(vk::menu, 56, alt, 0), K::None, 0},
    {"windows_key", down(0x5B, 91, grey, 0), K::None, 0},
    {"f13", down(0x7C, 100, 0, 0), K::None, 0},
};

// Failures and test names show the case's name, not its bytes.
void PrintTo(const KeyEventCase& c, std::ostream* os) { *os << c.name; }

class ConsoleKeyEvents : public ::testing::TestWithParam<KeyEventCase> {};

TEST_P(ConsoleKeyEvents, GiveThePcKey) {
    const KeyEventCase& c = GetParam();
    const PcKey k = pc_key(c.event);
    EXPECT_EQ(k.kind, c.kind);
    if (c.kind != PcKeyKind::None) {
        EXPECT_EQ(k.code, c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleKeyEvents, ::testing::ValuesIn(key_event_cases),
                         [](const ::testing::TestParamInfo<KeyEventCase>& i) { return i.param.name; });

// A key reads the same on Windows as through a terminal: each function and
// grey editing key, plain and with each modifier, against what the
// terminal's decoder makes of xterm's sequence for it.
TEST(ConsoleKeyEvents, AgreeWithTheTerminalDecoder) {
    struct Named { uint16_t virtual_key; const char* number; char final; };
    const Named keys[] = {
        {0x70, "1", 'P'},  {0x71, "1", 'Q'},  {0x72, "1", 'R'},  {0x73, "1", 'S'},
        {0x74, "15", '~'}, {0x75, "17", '~'}, {0x76, "18", '~'}, {0x77, "19", '~'},
        {0x78, "20", '~'}, {0x79, "21", '~'}, {0x7A, "23", '~'}, {0x7B, "24", '~'},
        {vk::home, "1", 'H'}, {vk::up, "1", 'A'},  {vk::prior, "5", '~'}, {vk::left, "1", 'D'},
        {vk::right, "1", 'C'}, {vk::end, "1", 'F'}, {vk::down, "1", 'B'}, {vk::next, "6", '~'},
        {vk::insert, "2", '~'}, {vk::del, "3", '~'},
    };
    // xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
    const struct { uint32_t state; int xterm; } modifiers[] = {
        {0, 1}, {shift, 2}, {alt, 3}, {ctrl, 5}, {ctrl | alt, 7}, {alt | shift, 4},
    };
    KeyDecoder decoder;
    for (const Named& k : keys) {
        for (const auto& m : modifiers) {
            const std::string seq = std::string("\x1b[") + k.number + ";" + std::to_string(m.xterm) + k.final;
            const DecodedKey d = decoder.decode(reinterpret_cast<const unsigned char*>(seq.data()),
                                                seq.size(), true);
            const PcKey p = pc_key(down(k.virtual_key, 0, m.state | grey, 0));
            ASSERT_EQ(d.status, KeyStatus::Extended) << seq.substr(1);
            EXPECT_EQ(p.kind, PcKeyKind::Extended) << seq.substr(1);
            EXPECT_EQ(p.code, d.code) << "key " << k.virtual_key << " state " << m.state;
        }
    }
}

// Alt with each letter and digit of a US keyboard, by its scan code, gives
// the code the terminal's Esc-prefixed Alt keys give.
TEST(ConsoleKeyEvents, AltKeysAgreeWithTheTerminalDecoder) {
    const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int first_scan[] = {2, 16, 30, 44};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; rows[r][i]; ++i) {
            const unsigned char key = static_cast<unsigned char>(rows[r][i]);
            const PcKey p = pc_key(down(key, static_cast<uint16_t>(first_scan[r] + i), alt, key));
            EXPECT_EQ(p.kind, PcKeyKind::Extended) << key;
            EXPECT_EQ(p.code, alt_key_code(key)) << key;
        }
    }
}

// What a run reads of the keys taken, code by code.
std::vector<int> read_all(ConsoleKeyQueue& q) {
    std::vector<int> codes;
    while (q.pending() && codes.size() < 64) codes.push_back(q.take());
    return codes;
}

TEST(ConsoleKeyQueue, HandsOutEachKeysCodesInOrder) {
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
            if (&s == &c.keys.front() && c.pushed >= 0) q.push_back(c.pushed);
            const std::vector<int> more = read_all(q);
            codes.insert(codes.end(), more.begin(), more.end());
        }
        if (c.keys.empty() && c.pushed >= 0) {
            q.push_back(c.pushed);
            codes = read_all(q);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_FALSE(q.pending());
    }
}

// A key is taken from the console only when all before it was read: one
// added while codes are left is not mixed into them.
TEST(ConsoleKeyQueue, TakesNoKeyWhileCodesAreLeft) {
    ConsoleKeyQueue q;
    q.add({PcKeyKind::Extended, 59}, 2);
    q.add({PcKeyKind::Plain, 'z'}, 1);
    EXPECT_EQ(read_all(q), (std::vector<int>{0, 59, 0, 59}));
}

}  // namespace
