// The key exit code of -$: one key read from the keyboard, with an optional
// countdown, turned into the run's exit code by its place in a key list or by
// its code. Modes -j20..-j28 change how the key is read; the first four -&
// values give the timeout, the warning beep, the countdown and the default
// key.
#pragma once
#include <cstdint>
#include <string>

#include "options/option_store.h"
#include "io/out_stream.h"
#include "output/routing.h"

struct KeyReadSettings {
    bool active = false;           // some -$ given, even with an empty text
    std::string keys;              // the -$ texts joined; empty: no list
    bool fold_case = false;        // -j20
    bool echo = true;              // -j21 clears
    bool escape_ends = true;       // -j22 clears
    bool beep_wrong = true;        // -j23 clears
    bool code_result = false;      // -j24
    bool clear_typeahead = false;  // -j25
    bool loop = true;              // -j26 clears
    bool wait = true;              // -j27 clears
    bool extended_keys = false;    // -j28: byte 255 + second code is one list entry
    int16_t timeout = 0;           // -& slots 1 to 4
    int16_t beep_at = 0;
    int16_t flash = 0;
    int16_t default_key = 0;
};

KeyReadSettings read_key_settings(const OptionLists& lists);

// Reads the key and returns the run's key result; echoes and the wrong-key
// bell go to the decoration stream.
int16_t key_exit_code(const KeyReadSettings& s, const OutputRouting& routing);
int16_t key_exit_code(const KeyReadSettings& s, OutStream& echo_stream);

// Waits until a code can be read or the timeout runs out, showing the
// countdown and sounding the beep; pushes the default key back when the time
// ran out.
void countdown_wait(int16_t timeout, int16_t beep_at, int16_t flash, int16_t default_key);
