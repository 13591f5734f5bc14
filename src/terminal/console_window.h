// Screen positions on a Windows console. The console shows a window onto a
// larger screen buffer: the program's screen (1-based columns and rows, as
// console_services.h has them) is that window, and the Win32 calls take
// 0-based cells of the buffer. The arithmetic between the two is here, with
// no Win32 header, so that it is tested on every system; console_win32.cpp
// makes the calls.
#pragma once

#include "terminal/console_services.h"

// Cells of the screen buffer, 0-based, both ends included (a SMALL_RECT).
struct CellRect {
    int left = 0, top = 0, right = -1, bottom = -1;
};

// The screen as a program sees it: the window's size, the cursor relative
// to the window, the attribute's low byte (the PC attribute byte; the
// console's bit 7 is a bright background).
ScreenState window_screen_state(const CellRect& window, int cursor_x, int cursor_y, int attribute);

// The buffer cell of screen position (column, row); false when it is off
// the window.
bool window_cell(const CellRect& window, int column, int row, int& x, int& y);

// A screen rectangle as buffer cells, cut to the window; false when none of
// it is on the window.
bool window_rect(const CellRect& window, int left, int top, int right, int bottom, CellRect& cells);

// Deleting or inserting the cursor's row within the window: `moved` goes
// one row up (delete) or down (insert) to `to_top`, changing nothing outside
// `clip`; the row left behind (the window's last, or the cursor's) is then
// blank. `moves` is false when no row moves (the cursor is on the last row:
// only its own row becomes blank); `blank_row` is the row that ends blank.
struct LineShift {
    bool moves = false;
    CellRect moved, clip;
    int to_top = 0;
    int blank_row = 0;
};
// False when the cursor's row is not on the window (nothing is done).
bool delete_line_shift(const CellRect& window, int cursor_y, LineShift& shift);
bool insert_line_shift(const CellRect& window, int cursor_y, LineShift& shift);
