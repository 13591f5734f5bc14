/*
 * Reads one key for -$ and turns it into the run's exit code. read_key_settings gathers the list,
 * the -j modes and the -& values; key_exit_code folds the list and reads with or without a list,
 * both through await_key, whose countdown_wait shows the countdown, beeps and pushes the default
 * key back on timeout. An extended key arrives as code 0 and then a second code; in the list it is
 * byte 255 and that code.
 */
#include "console/key_read.h"

#include <charconv>
#include <cstdio>

#include "terminal/console_services.h"
#include "text/compare.h"

namespace {

// Marks an extended entry in the key list; the byte after it is the entry's second code.
constexpr unsigned char extended_mark = 255;
constexpr int esc_code = 27;
constexpr int countdown_step_ms = 50;

// The countdown sits in the last 11 cells of the top row. Cyan background
// with yellow text, then red with blinking yellow for the last 2 seconds.
constexpr int countdown_cells = 11;
constexpr int calm_attribute = (3 << 4) | 14;
constexpr int urgent_attribute = (4 << 4) | 142;

// Writes the second code's low byte in brackets, e.g. 72 as "[72]".
void echo_extended(OutStream& out, int second) {
    char buf[16];
    buf[0] = '[';
    char* p = std::to_chars(buf + 1, buf + sizeof buf - 1, static_cast<unsigned>(second & 0xff)).ptr;
    *p++ = ']';
    out_write(out, buf, static_cast<std::size_t>(p - buf));
}

// A key that is not there: no wait, or the time ran out, or no keyboard.
bool await_key(const KeyReadSettings& s, int& code) {
    ConsoleServices& con = console();
    if (s.wait || con.key_waiting()) countdown_wait(s.timeout, s.beep_at, s.flash, s.default_key);
    // After the countdown: no key with a timeout means it ran out with no default key pushed back;
    // no key and no wait means nothing to read.
    const bool waiting = con.key_waiting();
    if (!waiting && s.timeout > 0) return false;
    if (!waiting && !s.wait) return false;
    if (!waiting && !con.keyboard_present()) return false;  // a read that would wait for ever
    code = con.read_key();
    return true;
}

// The result is the first code with -j24, else 0; an extended key's second code is read only to
// echo it.
int16_t read_without_list(const KeyReadSettings& s, OutStream& echo) {
    ConsoleServices& con = console();
    int code = 0;
    if (!await_key(s, code)) return 0;
    const int16_t result = static_cast<int16_t>(s.code_result ? code : 0);
    int second = 0;
    if (code == 0 && !s.code_result && con.key_waiting()) second = con.read_key();
    const char shown = s.fold_case ? fold_char(static_cast<char>(code)) : static_cast<char>(code);
    if (s.echo && !(s.escape_ends && code == esc_code)) {
        if (code != 0) out_char(echo, shown);
        else if (!s.code_result) echo_extended(echo, second);
    }
    return result;
}

// Position (1-based, of its last byte) of the key text in the list, skipping
// hits on the second byte of an extended entry when those exist.
std::size_t key_position(const KeyReadSettings& s, const std::string& keys, std::string_view text) {
    std::size_t pos = find_end(keys, text, false);
    if (!s.extended_keys || text.size() != 1) return pos;
    // A one-byte hit just after a 255 mark is an entry's second code, so the search resumes past
    // it: keys {255,'x','x'} and "x" hit at 2, then the rest at 1, giving 3.
    while (pos > 1 && static_cast<unsigned char>(keys[pos - 2]) == extended_mark) {
        std::size_t next = find_end(std::string_view(keys).substr(pos), text, false);
        if (next == 0) return 0;
        pos += next;
    }
    return pos;
}

int16_t read_with_list(const KeyReadSettings& s, const std::string& keys, OutStream& echo) {
    ConsoleServices& con = console();
    // Loops until a listed key or an ending Esc; with -j26 the first key ends the read, matched or
    // not.
    for (;;) {
        int code = 0;
        if (!await_key(s, code)) return 0;
        const bool is_extended = code == 0;
        int second = 0;
        char text[2];
        std::size_t text_size = 1;
        if (is_extended) {
            second = con.read_key();
            text[0] = static_cast<char>(extended_mark);
            text[1] = static_cast<char>(second);
            text_size = 2;
        } else {
            text[0] = s.fold_case ? fold_char(static_cast<char>(code)) : static_cast<char>(code);
        }
        const std::string_view key_text(text, text_size);
        const std::size_t pos = key_position(s, keys, key_text);
        // With -j28 a typed byte 255 never matches, as it would read as a mark.
        const bool matches = pos != 0 && (!is_extended || s.extended_keys) &&
                             !(s.extended_keys && code == extended_mark);
        int16_t result = 0;
        if (matches || !s.loop) {
            if (s.code_result) {
                result = static_cast<int16_t>(is_extended ? second & 0xff
                                                          : static_cast<unsigned char>(text[0]));
            } else if (s.extended_keys) {
                // 255 marks are not counted, so each entry counts once: in {'a',255,72,'b'} key
                // 'b' is entry 3 and extended key 72 entry 2.
                int entries = 0;
                if (code != extended_mark)
                    for (std::size_t i = 0; i < pos; ++i)
                        if (static_cast<unsigned char>(keys[i]) != extended_mark) ++entries;
                result = static_cast<int16_t>(entries);
            } else {
                // Byte position, e.g. 'n' in "yn" gives 2.
                result = static_cast<int16_t>(pos);
            }
        }
        const bool esc_ends = code == esc_code && s.escape_ends;
        const bool done = matches || esc_ends;
        if (esc_ends) result = static_cast<int16_t>(s.code_result ? esc_code : 0);
        if (!done && s.beep_wrong && s.wait && s.loop) out_char(echo, '\a');
        // Only the key that ends the read is echoed, or every key without looping; an ending Esc
        // never is.
        if (s.echo && (done || !s.loop) && !esc_ends) {
            if (is_extended) echo_extended(echo, second);
            else out_write(echo, text, 1);
        }
        if (!done && s.loop) continue;
        return result;
    }
}

}  // namespace

KeyReadSettings read_key_settings(const OptionLists& lists) {
    KeyReadSettings s;
    const OptList texts = select_letter(lists.strings, '$');
    s.active = !texts.empty();
    if (!s.active) return s;
    s.keys = join_texts(texts);
    // The list is a zero-terminated string: a zero byte ends it.
    if (std::size_t nul = s.keys.find('\0'); nul != std::string::npos) s.keys.resize(nul);

    const OptList& n = lists.numbers;
    s.fold_case = has_letter_number(n, 'j', 20);
    s.echo = !has_letter_number(n, 'j', 21);
    s.escape_ends = !has_letter_number(n, 'j', 22);
    s.beep_wrong = !has_letter_number(n, 'j', 23);
    s.code_result = has_letter_number(n, 'j', 24);
    s.clear_typeahead = has_letter_number(n, 'j', 25);
    s.loop = !has_letter_number(n, 'j', 26);
    s.wait = !has_letter_number(n, 'j', 27);
    s.extended_keys = has_letter_number(n, 'j', 28);

    // The first four -& numbers fill the slots in order, later ones are ignored: -&10 -&3 gives
    // timeout 10 and a beep at 3 seconds remaining.
    int16_t* const slots[] = {&s.timeout, &s.beep_at, &s.flash, &s.default_key};
    std::size_t slot = 0;
    for (const OptNode& node : n) {
        if (node.letter != '&') continue;
        if (slot == 4) break;
        *slots[slot++] = node.number;
    }
    return s;
}

int16_t key_exit_code(const KeyReadSettings& s, const OutputRouting& routing) {
    return key_exit_code(s, routing.decoration ? *routing.decoration : standard_output());
}

int16_t key_exit_code(const KeyReadSettings& s, OutStream& echo) {
    ConsoleServices& con = console();
    std::string keys = s.keys;
    // Folded like the typed keys so folded reads can match; with -j28 a 255 mark and its second
    // code stay as they are.
    if (s.fold_case) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (static_cast<unsigned char>(keys[i]) == extended_mark && s.extended_keys) {
                ++i;  // the second code of an extended entry stays as it is
                continue;
            }
            keys[i] = fold_char(keys[i]);
        }
    }
    if (s.clear_typeahead)
        while (con.key_waiting()) con.read_key();

    const int16_t result = keys.empty() ? read_without_list(s, echo) : read_with_list(s, keys, echo);
    con.release_keyboard();
    return result;
}

void countdown_wait(int16_t timeout, int16_t beep_at, int16_t flash, int16_t default_key) {
    ConsoleServices& con = console();
    // With no timeout there is no countdown to show.
    if (timeout <= 0) flash = 0;
    const uint32_t start = con.clock_ticks();
    ScreenState screen;
    if (flash > 0) {
        screen = con.screen_state();
        con.save_cells(screen.right - (countdown_cells - 1), screen.top, screen.right, screen.top);
    }
    long last_shown = -1;
    bool beeped = false;
    while (!con.key_waiting()) {
        // Whole seconds elapsed are ticks*10/182, e.g. 91 ticks give 5; timeout 10 ends the wait
        // at tick 183, when 1830 passes 1820.
        const int64_t e = static_cast<int64_t>(con.clock_ticks() - start) * 10;
        if (e > static_cast<int64_t>(timeout) * 182) break;
        const long elapsed = static_cast<long>(e / 182);
        const long remaining = timeout - elapsed;
        // Written once per second while at most flash seconds remain: timeout 10, flash 5 starts
        // with " 5 ".
        if (flash > 0 && remaining <= flash && elapsed != last_shown) {
            last_shown = elapsed;
            char text[24];
            std::snprintf(text, sizeof text, " %ld ", remaining);
            con.write_at(screen.right - (countdown_cells - 1), screen.top,
                         remaining > 2 ? calm_attribute : urgent_attribute, text);
        }
        // The flag keeps the beep to one though the loop passes that second many times.
        if (beep_at > 0 && remaining == beep_at && !beeped) {
            beeped = true;
            con.tone_on(440);
            con.pause_ms(200);
            con.tone_off();
        }
        con.key_wait(countdown_step_ms);
    }
    if (flash > 0) con.restore_cells();
    // A default key whose low byte is 0 would read as the first half of an
    // extended key and then wait for its second code, so the timeout would
    // never end the read: it counts as no default key.
    if (!con.key_waiting() && (default_key & 0xff) != 0) con.push_back_key(default_key & 0xff);
}
