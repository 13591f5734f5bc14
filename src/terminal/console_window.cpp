/*
 * Turns the program's 1-based screen positions into 0-based cells of the console window's buffer
 * and back, cuts rectangles to the window, and lays out the scroll for deleting or inserting the
 * cursor's row; nothing here touches the console.
 */
#include "terminal/console_window.h"

#include <algorithm>

ScreenState window_screen_state(const CellRect& window, int cursor_x, int cursor_y, int attribute) {
    ScreenState s;
    s.left = 1;
    s.top = 1;
    // Example: window left 0, top 10, right 79, bottom 34 gives an 80 by 25 screen, and a cursor
    // at buffer cell (5, 12) reads as column 6, row 3.
    s.right = window.right - window.left + 1;
    s.bottom = window.bottom - window.top + 1;
    s.attribute = attribute & 0xff;
    // A cursor scrolled out of view is reported at the window's nearest edge.
    s.cursor_column = std::clamp(cursor_x - window.left + 1, 1, s.right);
    s.cursor_row = std::clamp(cursor_y - window.top + 1, 1, s.bottom);
    return s;
}

bool window_cell(const CellRect& window, int column, int row, int& x, int& y) {
    // Positions below 1 are refused first, so only the right and bottom edges need checking after
    // the offset.
    if (column < 1 || row < 1) return false;
    x = window.left + column - 1;
    y = window.top + row - 1;
    return x <= window.right && y <= window.bottom;
}

bool window_rect(const CellRect& window, int left, int top, int right, int bottom, CellRect& cells) {
    // Each edge is clamped to the window; a rectangle wholly off it ends inverted and gives false.
    cells.left = std::max(window.left + left - 1, window.left);
    cells.top = std::max(window.top + top - 1, window.top);
    cells.right = std::min(window.left + right - 1, window.right);
    cells.bottom = std::min(window.top + bottom - 1, window.bottom);
    return cells.left <= cells.right && cells.top <= cells.bottom;
}

namespace {
bool row_on_window(const CellRect& window, int y) { return y >= window.top && y <= window.bottom; }
}  // namespace

bool delete_line_shift(const CellRect& window, int cursor_y, LineShift& shift) {
    if (!row_on_window(window, cursor_y)) return false;
    // With the cursor on the bottom row nothing scrolls; that row is simply blanked.
    shift.moves = cursor_y < window.bottom;
    shift.moved = {window.left, cursor_y + 1, window.right, window.bottom};
    shift.clip = {window.left, cursor_y, window.right, window.bottom};
    shift.to_top = cursor_y;
    shift.blank_row = window.bottom;
    return true;
}

bool insert_line_shift(const CellRect& window, int cursor_y, LineShift& shift) {
    if (!row_on_window(window, cursor_y)) return false;
    shift.moves = cursor_y < window.bottom;
    // The window's last row is left out of the moved rows, since it is pushed off the window.
    shift.moved = {window.left, cursor_y, window.right, window.bottom - 1};
    shift.clip = {window.left, cursor_y, window.right, window.bottom};
    shift.to_top = cursor_y + 1;
    shift.blank_row = cursor_y;
    return true;
}
