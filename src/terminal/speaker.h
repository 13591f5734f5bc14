// The speaker behind tone_on/tone_off: the PC speaker's input device when it
// can be opened, else the console's tone ioctl, else a square wave on the
// default audio output, else nothing (the caller keeps the timing).
//
// The first two sound by themselves until switched off. The synthesised tone
// only sounds while samples are fed: the console's pauses call speaker_feed
// for as long as they last.
#pragma once
#include <cstdint>

// `console_fd` is the controlling terminal (or -1), tried for the tone ioctl.
void speaker_on(uint16_t hz, int console_fd);
// Silences the speaker. A synthesised tone plays out what it has queued
// unless `at_once` is set.
void speaker_off(bool at_once);
// True while a synthesised tone wants samples.
bool speaker_needs_feed();
// Queues up to `ms` milliseconds of the tone, waiting while the device is
// full. Returns the milliseconds queued; 0 with `interrupted` set when a
// signal arrived, 0 without it when the device failed (then the tone is
// dropped and the caller sleeps instead).
int speaker_feed(int ms, bool& interrupted);
// Silences a speaker that would go on sounding after the process ends; safe
// inside a signal handler.
void speaker_emergency_off();
