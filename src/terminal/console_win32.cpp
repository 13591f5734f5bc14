// The console services on a Windows console: screen actions are the
// console's own calls on CONOUT$ (the positions are worked out in
// console_window.h), keys come from CONIN$ (keys_win32.h), breaks from the
// console's control handler (break_signals_win32.cpp), the tone from Beep
// (speaker_win32.h), the time from the tick count (clock_win32.cpp).
//
// Unlike a terminal, the console can be read back: the screen state gives
// the real cursor and attribute, and cells kept by save_cells come back as
// they were. Without a console every screen action does nothing, as the
// terminal backend does without a terminal.
#include "terminal/console_services.h"

#include <algorithm>
#include <cstring>
#include <io.h>
#include <vector>

#include "terminal/break_signals.h"
#include "terminal/clock.h"
#include "terminal/console_handles_win32.h"
#include "terminal/console_window.h"
#include "terminal/keys_win32.h"
#include "terminal/speaker_win32.h"
#include "io/process_end.h"

namespace {

struct BufferInfo {
    HANDLE out = INVALID_HANDLE_VALUE;
    CellRect window;
    int cursor_x = 0, cursor_y = 0;
    WORD attribute = 7;
};

bool read_buffer_info(HANDLE out, BufferInfo& info) {
    CONSOLE_SCREEN_BUFFER_INFO csbi;
    if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &csbi)) return false;
    info.out = out;
    info.window = {csbi.srWindow.Left, csbi.srWindow.Top, csbi.srWindow.Right, csbi.srWindow.Bottom};
    info.cursor_x = csbi.dwCursorPosition.X;
    info.cursor_y = csbi.dwCursorPosition.Y;
    info.attribute = csbi.wAttributes;
    return true;
}

// The console's state for a screen action, after what the streams hold has
// gone out (so the screen shows things in the order they were written);
// false without a console.
bool screen_ready(BufferInfo& info) {
    if (console_output() == INVALID_HANDLE_VALUE) return false;
    flush_all_streams();
    return read_buffer_info(console_output(), info);
}

COORD cell(int x, int y) { return {static_cast<SHORT>(x), static_cast<SHORT>(y)}; }

// Blanks `n` cells from (x, y) in the attribute.
void blank(HANDLE out, int x, int y, int n, WORD attribute) {
    if (n <= 0) return;
    DWORD done = 0;
    FillConsoleOutputCharacterW(out, L' ', static_cast<DWORD>(n), cell(x, y), &done);
    FillConsoleOutputAttribute(out, attribute, static_cast<DWORD>(n), cell(x, y), &done);
}

void blank_to_window_edge(const BufferInfo& info) {
    blank(info.out, info.cursor_x, info.cursor_y, info.window.right - info.cursor_x + 1, info.attribute);
}

// The cells that save_cells keeps (the countdown's corner).
CellRect kept_rect;
std::vector<CHAR_INFO> kept_cells;
bool has_kept = false;

void restore_kept_cells(bool flush_first) {
    if (!has_kept) return;
    has_kept = false;
    if (console_output() == INVALID_HANDLE_VALUE) return;
    if (flush_first) flush_all_streams();
    const COORD size = cell(kept_rect.right - kept_rect.left + 1, kept_rect.bottom - kept_rect.top + 1);
    SMALL_RECT where = {static_cast<SHORT>(kept_rect.left), static_cast<SHORT>(kept_rect.top),
                        static_cast<SHORT>(kept_rect.right), static_cast<SHORT>(kept_rect.bottom)};
    WriteConsoleOutputW(console_output(), kept_cells.data(), size, cell(0, 0), &where);
}

// A process that ends while the cells are kept (a break during the
// countdown) leaves no digit in the corner.
void restore_kept_cells_at_end() { restore_kept_cells(false); }

// Scrolls the rows of a line shift, blanking the row left behind in the
// console's attribute.
void shift_lines(const BufferInfo& info, const LineShift& shift) {
    if (!shift.moves) {
        blank(info.out, info.window.left, shift.blank_row, info.window.right - info.window.left + 1,
              info.attribute);
        return;
    }
    const SMALL_RECT moved = {static_cast<SHORT>(shift.moved.left), static_cast<SHORT>(shift.moved.top),
                              static_cast<SHORT>(shift.moved.right), static_cast<SHORT>(shift.moved.bottom)};
    const SMALL_RECT clip = {static_cast<SHORT>(shift.clip.left), static_cast<SHORT>(shift.clip.top),
                             static_cast<SHORT>(shift.clip.right), static_cast<SHORT>(shift.clip.bottom)};
    CHAR_INFO fill;
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = info.attribute;
    ScrollConsoleScreenBufferW(info.out, &moved, &clip, cell(shift.moved.left, shift.to_top), &fill);
}

class Win32Console final : public ConsoleServices {
public:
    void cursor_to(int column, int row) override {
        BufferInfo info;
        int x, y;
        if (!screen_ready(info) || !window_cell(info.window, column, row, x, y)) return;
        SetConsoleCursorPosition(info.out, cell(x, y));
    }

    void clear_to_eol() override {
        BufferInfo info;
        if (screen_ready(info)) blank_to_window_edge(info);
    }

    void delete_line() override {
        BufferInfo info;
        LineShift shift;
        if (screen_ready(info) && delete_line_shift(info.window, info.cursor_y, shift)) shift_lines(info, shift);
    }

    void insert_line() override {
        BufferInfo info;
        LineShift shift;
        if (screen_ready(info) && insert_line_shift(info.window, info.cursor_y, shift)) shift_lines(info, shift);
    }

    void clear_screen() override {
        BufferInfo info;
        if (!screen_ready(info)) return;
        const int width = info.window.right - info.window.left + 1;
        for (int y = info.window.top; y <= info.window.bottom; ++y)
            blank(info.out, info.window.left, y, width, info.attribute);
        SetConsoleCursorPosition(info.out, cell(info.window.left, info.window.top));
    }

    // Read back after what the streams hold went out, so the cursor is
    // where their text left it.
    ScreenState screen_state() override {
        BufferInfo info;
        if (!screen_ready(info)) return ScreenState{};
        return window_screen_state(info.window, info.cursor_x, info.cursor_y, info.attribute);
    }

    // The stream's own handle, when it is a console: the blanks go where
    // its text went, after that text.
    void clear_to_eol(OutStream& stream) override {
        const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(stream.fd));
        DWORD mode = 0;
        if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) return;
        flush_all_streams();
        BufferInfo info;
        if (read_buffer_info(h, info)) blank_to_window_edge(info);
    }

    void write_at(int column, int row, int attribute, const char* text) override {
        BufferInfo info;
        int x, y;
        if (!screen_ready(info) || !window_cell(info.window, column, row, x, y)) return;
        blank(info.out, x, y, info.window.right - x + 1, info.attribute);
        // The text stays on its row; the cursor and the console's attribute
        // are not touched.
        const int room = info.window.right - x + 1;
        const int n = std::min(static_cast<int>(std::strlen(text)), room);
        DWORD done = 0;
        WriteConsoleOutputCharacterA(info.out, text, static_cast<DWORD>(n), cell(x, y), &done);
        FillConsoleOutputAttribute(info.out, static_cast<WORD>(attribute & 0xff), static_cast<DWORD>(n),
                                   cell(x, y), &done);
    }

    void save_cells(int left, int top, int right, int bottom) override {
        has_kept = false;
        BufferInfo info;
        CellRect cells;
        if (!screen_ready(info) || !window_rect(info.window, left, top, right, bottom, cells)) return;
        const int width = cells.right - cells.left + 1, height = cells.bottom - cells.top + 1;
        kept_cells.assign(static_cast<std::size_t>(width) * height, CHAR_INFO{});
        SMALL_RECT where = {static_cast<SHORT>(cells.left), static_cast<SHORT>(cells.top),
                            static_cast<SHORT>(cells.right), static_cast<SHORT>(cells.bottom)};
        if (!ReadConsoleOutputW(info.out, kept_cells.data(), cell(width, height), cell(0, 0), &where)) return;
        kept_rect = cells;
        has_kept = true;
        on_process_end(EndStep::RestoreTerminal, restore_kept_cells_at_end);
    }

    void restore_cells() override { restore_kept_cells(true); }

    bool keyboard_present() override { return console_keyboard_present(); }
    bool key_waiting() override { return console_key_waiting(); }
    bool key_wait(uint16_t ms) override { return console_key_wait(ms); }
    int read_key() override { return console_read_key(); }
    void push_back_key(int code) override { console_push_back_key(code); }
    void release_keyboard() override {}  // the console's mode was never changed

    void tone_on(uint16_t hz) override {
        if (hz > 18) beep_tone(hz);
    }
    void tone_off() override { beep_tone(0); }
    void pause_ms(uint16_t ms) override { beep_pause(ms); }
    uint32_t clock_ticks() override { return ticks_since_first_call(); }

    void break_check_on() override { catch_breaks(); }
    void set_break_handler(BreakRoutine routine) override { set_break_routine(routine); }
};

Win32Console win32_console;
ConsoleServices* current = nullptr;
}  // namespace

ConsoleServices& console() { return current ? *current : win32_console; }
void set_console(ConsoleServices* replacement) { current = replacement; }
