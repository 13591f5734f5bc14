// The settings of -&, -z and -Z, and the screen actions of -&.
//
// The -& values fill eleven slots in command-line order: timeout, beep,
// flash, key (the key read's), the break exit code, cursor column and row,
// clear to end of line, delete lines, insert lines, clear screen. The break
// exit code is used by console/break_code.h, the tune by console/tune.h.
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
void perform_screen_actions(const ScreenSettings& s);
