/*
 * Keeps the side-file state switched off: opening ignores its options and sets active to false,
 * and reading and closing only empty both side lines.
 */
#include "output/side_files.h"

void open_side_files(SideFiles& s, const OptionLists& lists, const OptList& shorthand) {
    (void)lists;
    (void)shorthand;
    s.active = false;
}

void read_side_lines(SideFiles& s) {
    s.left.clear();
    s.right.clear();
}

void close_side_files(SideFiles& s) {
    s.left = std::string();
    s.right = std::string();
}
