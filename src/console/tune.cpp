#include "console/tune.h"

#include "terminal/console_services.h"

void play_tune(const ScreenSettings& s) {
    if (s.tune.empty()) return;
    ConsoleServices& con = console();
    uint16_t previous = 0;
    for (const Note& note : s.tune) {
        if (note.hz != 0) {
            if (note.hz == previous) con.tone_off();  // repeated notes are heard apart
            con.tone_on(note.hz);
            previous = note.hz;
        } else {
            con.tone_off();
        }
        con.pause_ms(note.ms);
        // A key press does not stop the tune, but a break is noticed here.
        (void)con.key_waiting();
    }
    con.tone_off();
    if (!s.key_read_follows) con.release_keyboard();
}
