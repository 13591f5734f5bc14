// Screen positions to the cells of a Windows console's buffer
// (terminal/console_window.h).
#include <gtest/gtest.h>

#include "terminal/console_window.h"

namespace {

// An 80 x 25 window scrolled_window down to buffer row 300, and one scrolled_window right.
constexpr CellRect scrolled_window{0, 300, 79, 324};
// Buffer cells are inclusive: columns 0..79 by rows 300..324 make 80 by 25, and shifted_window's
// columns 10..69 by rows 0..19 make 60 by 20.
constexpr CellRect shifted_window{10, 0, 69, 19};

// CellRect is compared field by field here, since no operator== is used for it.
bool same_cell_rect(const CellRect& a, const CellRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ConsoleWindow, ScreenStateIsTheWindowWithTheCursorInIt) {
    struct Case { CellRect window; int x, y, attribute; ScreenState want; };
    // Screen positions are 1-based within the window: cursor 4,310 in scrolled_window is column
    // 4-0+1 = 5 and row 310-300+1 = 11. Only the attribute's low byte is kept (0x40F0 gives 0xF0).
    // A cursor outside the window is clamped, so buffer row 20 becomes row 1.
    const Case cases[] = {
        {scrolled_window, 0, 300, 0x07, {1, 1, 80, 25, 0x07, 1, 1}},
        {scrolled_window, 79, 324, 0x1E, {1, 1, 80, 25, 0x1E, 80, 25}},
        {scrolled_window, 4, 310, 0x4F, {1, 1, 80, 25, 0x4F, 5, 11}},
        {shifted_window, 12, 3, 0x70, {1, 1, 60, 20, 0x70, 3, 4}},
        // The word's other bits (grid lines, reverse video) are not the PC byte's.
        {scrolled_window, 0, 300, 0x40F0, {1, 1, 80, 25, 0xF0, 1, 1}},
        // A cursor scrolled_window out of view: at the nearest edge.
        {scrolled_window, 5, 20, 7, {1, 1, 80, 25, 7, 6, 1}},
        {shifted_window, 100, 50, 7, {1, 1, 60, 20, 7, 60, 20}},
    };
    for (const Case& c : cases) {
        const ScreenState s = window_screen_state(c.window, c.x, c.y, c.attribute);
        SCOPED_TRACE(testing::Message() << "cursor " << c.x << "," << c.y);
        EXPECT_EQ(s.left, c.want.left);
        EXPECT_EQ(s.top, c.want.top);
        EXPECT_EQ(s.right, c.want.right);
        EXPECT_EQ(s.bottom, c.want.bottom);
        EXPECT_EQ(s.attribute, c.want.attribute);
        EXPECT_EQ(s.cursor_column, c.want.cursor_column);
        EXPECT_EQ(s.cursor_row, c.want.cursor_row);
    }
}

TEST(ConsoleWindow, PositionsMapToBufferCellsOnTheWindowOnly) {
    struct Case { CellRect window; int column, row; bool on; int x, y; };
    // window_cell maps the other way: column 10, row 3 of scrolled_window is buffer cell 9, 302. A
    // column or row of 0, or one beyond the window's size, is refused, and x and y are then not
    // checked.
    const Case cases[] = {
        {scrolled_window, 1, 1, true, 0, 300},
        {scrolled_window, 80, 25, true, 79, 324},
        {scrolled_window, 10, 3, true, 9, 302},
        {shifted_window, 1, 1, true, 10, 0},
        {shifted_window, 60, 20, true, 69, 19},
        {scrolled_window, 81, 1, false, 0, 0},
        {scrolled_window, 1, 26, false, 0, 0},
        {scrolled_window, 0, 1, false, 0, 0},
        {scrolled_window, 1, 0, false, 0, 0},
        {shifted_window, 61, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        ASSERT_EQ(window_cell(c.window, c.column, c.row, x, y), c.on);
        if (c.on) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
}

TEST(ConsoleWindow, RectanglesAreCutToTheWindow) {
    struct Case { CellRect window; int left, top, right, bottom; bool any; CellRect want; };
    // Positions are clipped to the window before mapping: 75,24 to 90,40 keeps columns 75..80 and
    // rows 24..25, which are cells 74..79 by 323..324. A rectangle with left past right, or one
    // wholly outside, yields false.
    const Case cases[] = {
        // The countdown's corner: the last four cells of the top row.
        {scrolled_window, 77, 1, 80, 1, true, {76, 300, 79, 300}},
        {shifted_window, 57, 1, 60, 1, true, {66, 0, 69, 0}},
        {scrolled_window, 1, 1, 80, 25, true, {0, 300, 79, 324}},
        {scrolled_window, 75, 24, 90, 40, true, {74, 323, 79, 324}},
        {scrolled_window, -5, 0, 3, 2, true, {0, 300, 2, 301}},
        {scrolled_window, 81, 1, 90, 1, false, {}},
        {scrolled_window, 5, 26, 9, 30, false, {}},
        {scrolled_window, 9, 1, 5, 1, false, {}},
    };
    for (const Case& c : cases) {
        CellRect cells;
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.right << "," << c.bottom);
        ASSERT_EQ(window_rect(c.window, c.left, c.top, c.right, c.bottom, cells), c.any);
        if (c.any) {
            EXPECT_TRUE(same_cell_rect(cells, c.want));
        }
    }
}

TEST(ConsoleWindow, LinesMoveWithinTheWindow) {
    struct Case {
        const char* name;
        bool (*shift)(const CellRect&, int, LineShift&);
        int cursor_y;
        bool done, moves;
        CellRect moved, clip;
        int to_top, blank_row;
    };
    // Delete moves the rows below the cursor up one and blanks the window's last row (at 310, rows
    // 311..324 go to 310 and row 324 is blanked). Insert moves the rows from the cursor to the
    // next-to-last row down one and blanks the cursor row. On the last row there is nothing to
    // move, only a blank, and a cursor row outside the window does nothing.
    const Case cases[] = {
        {"delete_mid", delete_line_shift, 310, true, true,
         {0, 311, 79, 324}, {0, 310, 79, 324}, 310, 324},
        {"delete_top", delete_line_shift, 300, true, true,
         {0, 301, 79, 324}, {0, 300, 79, 324}, 300, 324},
        {"delete_last", delete_line_shift, 324, true, false, {}, {}, 0, 324},
        {"insert_mid", insert_line_shift, 310, true, true,
         {0, 310, 79, 323}, {0, 310, 79, 324}, 311, 310},
        {"insert_top", insert_line_shift, 300, true, true,
         {0, 300, 79, 323}, {0, 300, 79, 324}, 301, 300},
        {"insert_last", insert_line_shift, 324, true, false, {}, {}, 0, 324},
        {"delete_above_window", delete_line_shift, 299, false, false, {}, {}, 0, 0},
        {"insert_below_window", insert_line_shift, 325, false, false, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineShift s;
        ASSERT_EQ(c.shift(scrolled_window, c.cursor_y, s), c.done);
        // When no shift is made, the other fields are not checked.
        if (!c.done) continue;
        EXPECT_EQ(s.moves, c.moves);
        EXPECT_EQ(s.blank_row, c.blank_row);
        // Without moves, only blank_row matters.
        if (!c.moves) continue;
        EXPECT_TRUE(same_cell_rect(s.moved, c.moved));
        EXPECT_TRUE(same_cell_rect(s.clip, c.clip));
        EXPECT_EQ(s.to_top, c.to_top);
    }
}

}  // namespace
