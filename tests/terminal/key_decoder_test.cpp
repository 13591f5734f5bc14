// Terminal key sequences to PC key codes.
#include <gtest/gtest.h>

#include <string>

#include "terminal/key_decoder.h"

namespace {

// One row of the decode table: the bytes handed to decode, whether the input ends there, and the
// status, key code and consumed length expected back.
struct DecodeCase {
    const char* name;
    std::string bytes;
    // When complete is true, decode must settle a prefix that could still grow. With "\x1b" alone,
    // false gives NeedMore and true gives Plain 27 of one byte; "\x1bO" and "\x1b[" likewise
    // become Alt keys of two bytes.
    bool complete;
    KeyStatus status;
    // code is compared only for Plain and Extended results, and used for every status but
    // NeedMore, so the zeros in the other rows are never looked at.
    int code;
    std::size_t used;
};

// A decoder with a few sequences of the kind terminfo gives (rxvt-style
// function keys and an application-mode cursor key).
KeyDecoder terminal_decoder() {
    KeyDecoder d;
    // Added sequences decode next to the built-in ones: terminfo_f1 here and xterm_f1's "\x1bOP"
    // both give 59. "\x1b[2", a prefix of the added "\x1b[25~", waits for more.
    d.add("\x1b[11~", 59);
    d.add("\x1bOA", 72);
    d.add("\x1b[25~", 84);  // a terminal's own Shift+F1
    d.add("", 60);          // ignored
    d.add("x", 61);         // ignored: not an escape sequence
    return d;
}

// TestWithParam hands each row of decode_cases to StatusCodeAndLength through GetParam.
class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, StatusCodeAndLength) {
    const DecodeCase& c = GetParam();
    KeyDecoder d = terminal_decoder();
    // decode takes unsigned bytes, hence the cast of the string's data. The length comes from
    // size(), so bytes such as 0xe9 pass unchanged.
    DecodedKey k = d.decode(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                            c.complete);
    EXPECT_EQ(k.status, c.status);
    if (c.status == KeyStatus::Plain || c.status == KeyStatus::Extended) {
        EXPECT_EQ(k.code, c.code);
    }
    if (c.status != KeyStatus::NeedMore) {
        EXPECT_EQ(k.used, c.used);
    }
}

using S = KeyStatus;
// In the Dropped rows, an unknown CSI sequence is consumed up to and including its final byte:
// "\x1b[200~x" drops 6 bytes and leaves the 'x' for the next call, while an incomplete one is
// dropped whole only once complete is set. "\x1b!" gives just a Plain ESC of one byte, because '!'
// has no Alt code.
const DecodeCase decode_cases[] = {
    {"letter", "ab", false, S::Plain, 'a', 1},
    {"enter", "\r", false, S::Plain, 13, 1},
    {"del_is_backspace", "\x7f", false, S::Plain, 8, 1},
    {"high_byte", "\xe9", false, S::Plain, 0xe9, 1},
    {"lone_esc_waits", "\x1b", false, S::NeedMore, 0, 0},
    {"lone_esc", "\x1b", true, S::Plain, 27, 1},
    {"esc_esc", "\x1b\x1b", false, S::Plain, 27, 1},
    {"terminfo_f1", "\x1b[11~", false, S::Extended, 59, 5},
    {"terminfo_prefix_waits", "\x1b[2", false, S::NeedMore, 0, 0},
    {"terminfo_shift_f1", "\x1b[25~", false, S::Extended, 84, 5},
    {"xterm_f1", "\x1bOP", false, S::Extended, 59, 3},
    {"xterm_f4", "\x1bOS", false, S::Extended, 62, 3},
    {"vt_f5", "\x1b[15~", false, S::Extended, 63, 5},
    {"vt_f10", "\x1b[21~", false, S::Extended, 68, 5},
    {"vt_f11", "\x1b[23~", false, S::Extended, 133, 5},
    {"vt_f12", "\x1b[24~", false, S::Extended, 134, 5},
    {"linux_f3", "\x1b[[C", false, S::Extended, 61, 4},
    {"up", "\x1b[A", false, S::Extended, 72, 3},
    {"down", "\x1b[B", false, S::Extended, 80, 3},
    {"right", "\x1b[C", false, S::Extended, 77, 3},
    {"left_application", "\x1bOD", false, S::Extended, 75, 3},
    {"home", "\x1b[H", false, S::Extended, 71, 3},
    {"end", "\x1b[F", false, S::Extended, 79, 3},
    {"home_vt", "\x1b[1~", false, S::Extended, 71, 4},
    {"insert", "\x1b[2~", false, S::Extended, 82, 4},
    {"delete", "\x1b[3~", false, S::Extended, 83, 4},
    {"end_vt", "\x1b[4~", false, S::Extended, 79, 4},
    {"page_up", "\x1b[5~", false, S::Extended, 73, 4},
    {"page_down", "\x1b[6~", false, S::Extended, 81, 4},
    {"ctrl_right", "\x1b[1;5C", false, S::Extended, 116, 6},
    {"alt_up", "\x1b[1;3A", false, S::Extended, 152, 6},
    {"shift_f5", "\x1b[15;2~", false, S::Extended, 88, 7},
    {"ctrl_f1_ss3", "\x1bO5P", false, S::Extended, 94, 4},
    {"shift_tab", "\x1b[Z", false, S::Extended, 15, 3},
    {"followed_by_key", "\x1b[Ab", false, S::Extended, 72, 3},
    {"csi_incomplete_waits", "\x1b[1;5", false, S::NeedMore, 0, 0},
    {"csi_incomplete_dropped", "\x1b[1;5", true, S::Dropped, 0, 5},
    {"csi_unknown_dropped", "\x1b[200~x", false, S::Dropped, 0, 6},
    {"csi_unknown_final_dropped", "\x1b[5n", false, S::Dropped, 0, 4},
    {"alt_x", "\x1bx", false, S::Extended, 45, 2},
    {"alt_upper_q", "\x1bQ", false, S::Extended, 16, 2},
    {"alt_digit", "\x1b" "1", false, S::Extended, 120, 2},
    {"alt_zero", "\x1b" "0", false, S::Extended, 129, 2},
    {"alt_o_alone", "\x1bO", true, S::Extended, 24, 2},
    {"alt_bracket_alone", "\x1b[", true, S::Extended, 26, 2},
    {"csi_start_waits", "\x1b[", false, S::NeedMore, 0, 0},
    {"esc_then_unmapped", "\x1b!", false, S::Plain, 27, 1},
};

// The lambda names each generated test after its row, so a failure names the row. This is why row
// names use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Decode, ::testing::ValuesIn(decode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// alt_key_code gives the code that ESC followed by the byte decodes to. 'q' gives 16 here, as
// "\x1bQ" does in the decode table, so a letter's case does not change its Alt code.
TEST(AltKeys, PcScanCodes) {
    const std::pair<char, int> table[] = {{'q', 16}, {'p', 25}, {'a', 30}, {'l', 38}, {'z', 44},
                                          {'m', 50}, {'9', 128}, {'-', 130}, {'=', 131}, {'/', 53}};
    for (auto [c, code] : table) EXPECT_EQ(alt_key_code(static_cast<unsigned char>(c)), code) << c;
    // Bytes without an Alt code give 0; this matches the esc_then_unmapped row, where ESC is
    // returned on its own.
    EXPECT_EQ(alt_key_code('!'), 0);
    EXPECT_EQ(alt_key_code(0), 0);
}

}  // namespace
