/*
 * Turns the -&, -Z and -z number options into ScreenSettings and then carries out the -& screen
 * actions through the console services. read_screen_settings goes through the option list once: it
 * stores -& values in order, takes note durations from -Z and frequencies from -z.
 * perform_screen_actions then does the cursor, line and screen steps in a fixed order.
 */
#include "console/screen.h"

#include "terminal/console_services.h"

namespace {

constexpr std::size_t screen_slots = 11;

}  // namespace

ScreenSettings read_screen_settings(const OptionLists& lists) {
    ScreenSettings s;
    // The slots start at zero, so any -& value that is not given reads as 0. Values past the
    // eleventh still add to the count but are not stored.
    int16_t slot[screen_slots] = {};
    std::size_t count = 0;
    std::vector<uint16_t> frequencies;
    for (const OptNode& n : lists.numbers) {
        if (n.letter == '&') {
            if (count < screen_slots) slot[count] = n.number;
            ++count;
        } else if (n.letter == 'Z') {
            // Each -Z value adds a note with that duration and a frequency of 0. The frequencies
            // are filled in by the pairing loop further on.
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
    // With three -& values, for example, count is 3. The settings are then active, but there is no
    // break code, and slots 4 to 10 stay 0.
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

void perform_screen_actions(const ScreenSettings& s) {
    if (!s.active) return;
    ConsoleServices& con = console();
    // The cursor moves only when both the column and the row are positive.
    if (s.column > 0 && s.row > 0) con.cursor_to(s.column, s.row);
    if (s.clear_line != 0) con.clear_to_eol();
    // A negative count acts as one. For example, -2 deletes one line, 0 deletes none and 3 deletes
    // three.
    for (int i = s.delete_lines < 0 ? 1 : s.delete_lines; i > 0; --i) con.delete_line();
    for (int i = s.insert_lines < 0 ? 1 : s.insert_lines; i > 0; --i) con.insert_line();
    if (s.clear_screen != 0) con.clear_screen();
}
