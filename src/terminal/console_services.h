// Console services: screen, keyboard, speaker, timer and break, behind one
// narrow interface. The program uses the process-wide console(); tests put a
// recording fake in its place with set_console().
//
// Screen positions are 1-based (column, row). An attribute is the PC text
// attribute byte: text colour in bits 0-3, background in bits 4-6, blink in
// bit 7. Key codes are 0-255; an extended key (function, cursor, editing and
// Alt keys) reads as 0 followed by its PC extended code (59 for F1).
#pragma once
#include <cstdint>

#include "io/out_stream.h"

struct ScreenState {
    int left = 1, top = 1, right = 80, bottom = 25;
    int attribute = 7;
    int cursor_column = 1, cursor_row = 1;
};

// Runs when a break has been noticed; never returns. `can_flush` is false
// when the break interrupted a write that could not complete, so pending
// output must not be written again.
using BreakRoutine = void (*)(bool can_flush);

class ConsoleServices {
public:
    virtual ~ConsoleServices() = default;

    // Screen of the controlling terminal. Each does nothing when there is no
    // terminal or it lacks the capability.
    virtual void cursor_to(int column, int row) = 0;  // off the screen: no move
    virtual void clear_to_eol() = 0;
    virtual void delete_line() = 0;
    virtual void insert_line() = 0;
    virtual void clear_screen() = 0;                  // cursor ends at 1, 1
    virtual ScreenState screen_state() = 0;
    // Blanks from the cursor to the end of its row, written through `stream`
    // so that it stays in order with the stream's text; nothing when the
    // stream is not a terminal.
    virtual void clear_to_eol(OutStream& stream) = 0;
    // Clears the row from `column` to its end and writes `text` there in
    // `attribute`; the cursor and the attribute are then as before.
    virtual void write_at(int column, int row, int attribute, const char* text) = 0;
    // Keeps a rectangle for restore_cells, which puts it back as it was kept
    // (a terminal cannot be read back, so there it is blanked).
    virtual void save_cells(int left, int top, int right, int bottom) = 0;
    virtual void restore_cells() = 0;

    // Keyboard of the controlling terminal.
    // False when no key can ever arrive (no controlling terminal, or the
    // program does not own it); codes pushed back still count as waiting.
    virtual bool keyboard_present() = 0;
    // True when a code can be read at once; consumes nothing.
    virtual bool key_waiting() = 0;
    // Waits up to `ms` for a code; true when one can be read at once.
    virtual bool key_wait(uint16_t ms) = 0;
    // The next code, waiting if needed; 0 at once when no key can arrive.
    virtual int read_key() = 0;
    // That code (low byte) is read next; at most one is pending.
    virtual void push_back_key(int code) = 0;
    // Gives the terminal its own mode back after keys were read; the next
    // key operation takes it again.
    virtual void release_keyboard() = 0;

    // Speaker and time.
    virtual void tone_on(uint16_t hz) = 0;  // 18 Hz or less: nothing changes
    virtual void tone_off() = 0;
    virtual void pause_ms(uint16_t ms) = 0;
    virtual uint32_t clock_ticks() = 0;     // 18.2 per second

    // Break (Ctrl-C, Ctrl-\). After break_check_on a break is noticed where
    // the program next looks for one (io/break_flag.h: every read, write,
    // open, pause, key wait, line and folder entry), and the routine runs
    // there.
    virtual void break_check_on() = 0;
    virtual void set_break_handler(BreakRoutine routine) = 0;
};

ConsoleServices& console();
// Replaces the console (tests); null restores the terminal backend.
void set_console(ConsoleServices* replacement);
