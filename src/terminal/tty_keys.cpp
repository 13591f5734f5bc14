#include "terminal/tty_keys.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "terminal/break_signals.h"
#include "terminal/clock.h"
#include "terminal/controlling_tty.h"
#include "terminal/key_decoder.h"
#include "terminal/terminfo.h"
#include "io/break_flag.h"
#include "io/out_stream.h"

namespace {

constexpr int escape_wait_ms = 40;   // the rest of a key's sequence comes at once
KeyDecoder decoder;
bool decoder_loaded = false;
// Bytes of the key being decoded. Normally a key read leaves nothing here;
// only the byte after an Esc that turned out not to belong to it stays, for
// the next read of this process (the terminal cannot take it back).
unsigned char key_bytes[64];
std::size_t key_byte_count = 0;
int ready_codes[2];                  // decoded codes not yet read (an extended key's second)
int ready_count = 0;
int pushed_code = -1;

void load_key_table() {
    if (decoder_loaded) return;
    decoder_loaded = true;
    if (!terminfo_load(tty_fd())) return;
    static const char* const function_keys[] = {"kf1", "kf2", "kf3", "kf4", "kf5", "kf6",
                                                 "kf7", "kf8", "kf9", "kf10", "kf11", "kf12"};
    static const uint8_t function_codes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
    static const char* const shifted_keys[] = {"kf13", "kf14", "kf15", "kf16", "kf17", "kf18",
                                               "kf19", "kf20", "kf21", "kf22", "kf23", "kf24"};
    static const uint8_t shifted_codes[] = {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
    for (int i = 0; i < 12; ++i) {
        decoder.add(terminfo_string(function_keys[i]), function_codes[i]);
        decoder.add(terminfo_string(shifted_keys[i]), shifted_codes[i]);
    }
    static const struct { const char* name; uint8_t code; } editing[] = {
        {"khome", 71}, {"kcuu1", 72}, {"kpp", 73}, {"kcub1", 75}, {"kb2", 76}, {"kcuf1", 77},
        {"kend", 79}, {"kcud1", 80}, {"knp", 81}, {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},
    };
    for (const auto& k : editing) decoder.add(terminfo_string(k.name), k.code);
}

// Raw mode for the keys, in the foreground only; the ending and stop
// signals then give the terminal back.
bool take_keyboard() {
    if (raw_active()) return true;
    if (!owns_terminal()) return false;
    guard_exits();
    if (!enter_raw()) return false;
    load_key_table();
    return true;
}

// Waits up to timeout_ms (-1: no limit) until the terminal has a byte to
// read; takes nothing. A hung-up terminal never has a key again.
bool tty_readable(int timeout_ms) {
    if (!raw_active() || tty_gone()) return false;
    pollfd p{tty_fd(), POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r < 0) {
        if (errno == EINTR) check_break(true);
        return false;
    }
    if (r == 0) return false;
    if (p.revents & POLLIN) return true;
    set_tty_gone();  // hung up or broken
    return false;
}

// Takes one byte off the terminal when one comes within timeout_ms.
bool read_tty_byte(int timeout_ms) {
    if (key_byte_count == sizeof key_bytes || !tty_readable(timeout_ms)) return false;
    ssize_t got = ::read(tty_fd(), key_bytes + key_byte_count, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        if (errno == EINTR) check_break(true);
        return false;
    }
    if (got <= 0) {
        set_tty_gone();  // hung up: no key will ever come
        return false;
    }
    ++key_byte_count;
    return true;
}

// Decodes the bytes taken so far into the codes of one key, taking the rest
// of an escape sequence byte by byte while it comes at once.
void decode_key() {
    while (ready_count == 0 && key_byte_count > 0) {
        DecodedKey k = decoder.decode(key_bytes, key_byte_count, false);
        if (k.status == KeyStatus::NeedMore) {
            if (read_tty_byte(escape_wait_ms)) continue;
            k = decoder.decode(key_bytes, key_byte_count, true);
        }
        if (k.status == KeyStatus::Plain) {
            ready_codes[ready_count++] = k.code;
        } else if (k.status == KeyStatus::Extended) {
            ready_codes[ready_count++] = 0;
            ready_codes[ready_count++] = k.code;
        }
        std::size_t used = k.used < key_byte_count ? k.used : key_byte_count;
        std::memmove(key_bytes, key_bytes + used, key_byte_count - used);
        key_byte_count -= used;
    }
}

int take_ready_code() {
    int c = ready_codes[0];
    --ready_count;
    for (int i = 0; i < ready_count; ++i) ready_codes[i] = ready_codes[i + 1];
    return c;
}

}  // namespace

bool tty_keyboard_present() { return owns_terminal(); }

bool tty_key_waiting() {
    check_break(true);
    if (pushed_code >= 0 || ready_count > 0 || key_byte_count > 0) return true;
    if (!take_keyboard()) return false;
    return tty_readable(0);
}

bool tty_key_wait(uint16_t ms) {
    flush_all_streams();
    if (tty_key_waiting()) return true;
    if (raw_active()) tty_readable(ms);
    else sleep_ms(ms);
    return tty_key_waiting();
}

int tty_read_key() {
    check_break(true);
    if (pushed_code >= 0) {
        int c = pushed_code;
        pushed_code = -1;
        return c;
    }
    if (ready_count > 0) return take_ready_code();
    if (!take_keyboard()) return 0;
    flush_all_streams();
    for (;;) {
        decode_key();
        if (ready_count > 0) return take_ready_code();
        if (tty_gone() || !raw_active()) return 0;
        read_tty_byte(-1);
    }
}

void tty_push_back_key(int code) { pushed_code = code & 0xff; }

void tty_release_keyboard() { restore_mode(); }
