// Screen actions of -&, the break exit code, and the tune of -z/-Z.
//
// The -& values fill eleven slots in command-line order: timeout, beep,
// flash, key (the key read's), the break exit code, cursor column and row,
// clear to end of line, delete lines, insert lines, clear screen.
#pragma once
#include <cstdint>
#include <vector>

#include "options/option_store.h"

struct Note {
    uint16_t hz = 0;   // 0: a rest
    uint16_t ms = 0;
};

struct ScreenSettings {
    bool active = false;          // some -& value: screen actions to do
    bool has_break_code = false;  // five or more -& values
    int16_t break_code = 0;
    int16_t column = 0, row = 0;
    int16_t clear_line = 0, delete_lines = 0, insert_lines = 0, clear_screen = 0;
    std::vector<Note> tune;       // one note per -Z value
    bool key_read_follows = false;  // -$: the keyboard stays taken after the tune
};

ScreenSettings read_screen_settings(const OptionLists& lists);
// Break checking on, the break routine installed; the run's break exit code
// replaces the process-wide one when the run gives one. A run does this
// before anything that can wait (its input list, its output file), so a
// break there ends the process with the run's own code.
void install_break_handler(const ScreenSettings& s);
// The same once when the process starts, with the break exit code still 0:
// a break before the first run (a command file that waits to open) ends
// the process through the break routine too.
void start_break_handling();
void perform_screen_actions(const ScreenSettings& s);
void play_tune(const ScreenSettings& s);

// The exit code a break ends the process with (0 until a run gives one).
int16_t break_exit_code();
