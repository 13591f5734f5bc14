// Console services: screen, keyboard, speaker, timer and break, behind one
// narrow interface. The program uses the process-wide console(); tests put a
// recording fake in its place with set_console().
#pragma once
#include <cstdint>

#include "output/out_stream.h"

struct ScreenState {
    int left = 1, top = 1, right = 80, bottom = 25;
    int attribute = 7;
    int cursor_column = 1, cursor_row = 1;
};

class ConsoleServices {
public:
    virtual ~ConsoleServices() = default;

    // Screen. Each does nothing when the stream (or the controlling terminal)
    // is not a terminal.
    virtual void cursor_to(int column, int row) = 0;
    virtual void clear_to_eol(OutStream& stream) = 0;
    virtual void delete_line() = 0;
    virtual void insert_line() = 0;
    virtual void clear_screen() = 0;
    virtual ScreenState screen_state() = 0;
    virtual void set_text_colour(int colour) = 0;   // 0-15, +128 blink
    virtual void set_background(int colour) = 0;    // 0-7
    virtual void set_attribute(int attribute) = 0;
    // Writes at a position in an attribute, then puts the cursor back.
    virtual void write_at(int column, int row, int attribute, const char* text) = 0;

    // Keyboard, from the controlling terminal.
    virtual bool key_waiting() = 0;
    virtual int read_key() = 0;
    virtual void push_back_key(int code) = 0;

    // Speaker and time.
    virtual void tone_on(uint16_t hz) = 0;
    virtual void tone_off() = 0;
    virtual void pause_ms(uint16_t ms) = 0;
    virtual uint32_t clock_ticks() = 0;

    // Break.
    virtual void break_check_on() = 0;
    virtual bool break_requested() = 0;
};

ConsoleServices& console();
// Replaces the console (tests); null restores the terminal backend.
void set_console(ConsoleServices* replacement);
