#include "console/screen.h"

#include "terminal/console_services.h"
#include "io/process_end.h"

namespace {

constexpr std::size_t screen_slots = 11;

// One value for the whole invocation: later runs keep it unless they give
// their own.
int16_t process_break_code = 0;

// Ends the process with the break exit code through its one end, which
// silences the speaker, gives the terminal its mode back and writes out what
// is buffered; nothing else is written.
[[noreturn]] void break_routine(bool can_flush) {
    end_process(process_break_code & 0xff, can_flush);
}

}  // namespace

int16_t break_exit_code() { return process_break_code; }

ScreenSettings read_screen_settings(const OptionLists& lists) {
    ScreenSettings s;
    int16_t slot[screen_slots] = {};
    std::size_t count = 0;
    std::vector<uint16_t> frequencies;
    for (const OptNode& n : lists.numbers) {
        if (n.letter == '&') {
            if (count < screen_slots) slot[count] = n.number;
            ++count;
        } else if (n.letter == 'Z') {
            s.tune.push_back({0, static_cast<uint16_t>(n.number)});
        } else if (n.letter == 'z') {
            frequencies.push_back(static_cast<uint16_t>(n.number));
        }
    }
    // Notes pair by position: the i-th -Z with the i-th -z, a rest when the
    // -z values run out; extra -z values are ignored.
    for (std::size_t i = 0; i < s.tune.size() && i < frequencies.size(); ++i)
        s.tune[i].hz = frequencies[i];

    s.active = count > 0;
    s.has_break_code = count >= 5;
    s.break_code = slot[4];
    s.column = slot[5];
    s.row = slot[6];
    s.clear_line = slot[7];
    s.delete_lines = slot[8];
    s.insert_lines = slot[9];
    s.clear_screen = slot[10];
    s.key_read_follows = has_letter(lists.strings, '$');
    return s;
}

void install_break_handler(const ScreenSettings& s) {
    if (s.has_break_code) process_break_code = s.break_code;
    ConsoleServices& con = console();
    con.break_check_on();
    con.set_break_handler(break_routine);
}

void start_break_handling() { install_break_handler(ScreenSettings{}); }

void perform_screen_actions(const ScreenSettings& s) {
    if (!s.active) return;
    ConsoleServices& con = console();
    if (s.column > 0 && s.row > 0) con.cursor_to(s.column, s.row);
    if (s.clear_line != 0) con.clear_to_eol();
    for (int i = s.delete_lines < 0 ? 1 : s.delete_lines; i > 0; --i) con.delete_line();
    for (int i = s.insert_lines < 0 ? 1 : s.insert_lines; i > 0; --i) con.insert_line();
    if (s.clear_screen != 0) con.clear_screen();
}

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
