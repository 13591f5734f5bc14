#include "terminal/speaker_win32.h"

#include <algorithm>
#include <windows.h>

#include "terminal/clock.h"
#include "io/break_flag.h"
#include "io/out_stream.h"

namespace {

uint16_t tone_hz = 0;
// A break waits at most this long for the Beep that sounds.
constexpr int64_t longest_beep_ms = 100;
// What Beep can sound; a tone outside is moved to the nearest it can.
constexpr DWORD lowest_hz = 37, highest_hz = 32767;

}  // namespace

void beep_tone(uint16_t hz) { tone_hz = hz; }

void beep_pause(uint16_t ms) {
    flush_all_streams();
    check_break(true);
    const int64_t deadline = now_ms() + ms;
    if (tone_hz != 0) {
        const DWORD hz = std::clamp<DWORD>(tone_hz, lowest_hz, highest_hz);
        for (int64_t left = ms; left > 0; left = deadline - now_ms()) {
            const int64_t beep_ms = std::min(left, longest_beep_ms);
            const int64_t start = now_ms();
            if (!Beep(hz, static_cast<DWORD>(beep_ms))) break;
            check_break(true);
            // A Beep that returns at once sounds nowhere (wine): the rest
            // of the pause is a plain wait.
            if (now_ms() - start < beep_ms / 2) break;
        }
    }
    for (int64_t left = deadline - now_ms(); left > 0; left = deadline - now_ms()) sleep_ms(left);
}
