// The tune of -z/-Z: one note per -Z value (its duration), paired with the
// -z value of the same place (its frequency; a rest when there is none).
#pragma once

#include "console/screen.h"

// Plays the notes in order; repeated notes are heard apart, and the keyboard
// is looked at after each note (a break is noticed there, a key is not
// taken). The keyboard is given back afterwards unless a key read follows.
void play_tune(const ScreenSettings& s);
