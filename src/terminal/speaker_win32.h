// The speaker on Windows: Beep, which sounds for a given time and cannot be
// stopped once it began. So a tone sounds during the pauses that follow
// tone_on, cut into short Beeps between which a break is looked for; what
// the program does between pauses is silent. Where Beep cannot sound (no
// device; wine returns at once) the pause keeps its time all the same.
#pragma once
#include <cstdint>

// The tone of the next pauses; 0: silence.
void beep_tone(uint16_t hz);
// Waits `ms`, sounding the tone if there is one; a break ends it.
void beep_pause(uint16_t ms);
