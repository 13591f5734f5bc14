// Events and the outcome of a run. Stages report numbered events; the run is
// "fulfilled" (2) when the event that -x requests occurs.
#pragma once
#include <cstdint>

enum : int {
    EventEmpty = 1, EventToggle = 2, EventLetters = 3, EventWords = 4, EventDelimiters = 5,
    EventUnchangedReplace = 6, EventGrip = 7, EventMask = 8, EventTabs = 9, EventTrim = 10,
    EventNewlines = 11, EventAbsorb = 12, EventPrefixChars = 13, EventLimit = 14,
    EventYank = 15, EventNonGrip = 16, EventEnvSpace = 17, EventNameMatch = 18,
    EventFileOpened = 19, EventGripWindow = 21,
};

struct Events {
    bool has_request = false;
    int requested = 0;   // the number of the first -x
    int16_t outcome = 0;

    void raise(int code) {
        if (!has_request) return;
        if (requested == code || (requested == 0 && code >= 1 && code <= 21 && code != 20))
            outcome = 2;
    }
};
