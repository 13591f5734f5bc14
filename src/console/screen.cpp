#include "console/screen.h"

ScreenSettings read_screen_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

void install_break_handler(const ScreenSettings& s) { (void)s; }
void perform_screen_actions(const ScreenSettings& s) { (void)s; }
void play_tune(const ScreenSettings& s) { (void)s; }
