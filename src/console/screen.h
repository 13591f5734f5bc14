// Screen actions of -&, the break exit code, and the tune of -z/-Z.
#pragma once
#include "options/option_store.h"

struct ScreenSettings {
    bool active = false;
};

ScreenSettings read_screen_settings(const OptionLists& lists);
void install_break_handler(const ScreenSettings& s);
void perform_screen_actions(const ScreenSettings& s);
void play_tune(const ScreenSettings& s);
