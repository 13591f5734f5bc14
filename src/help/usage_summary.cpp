/*
 * Writes the summary of a lone --help. It writes a fixed introduction, then each group's title and
 * options, then fixed text on stage order, exit status and further reading. Each option line takes
 * its gloss from option_table by letter, so a group gives only the letter and the name of its
 * value.
 */
#include "help/usage_summary.h"

#include <string>

#include "options/option_table.h"

namespace {

// This is a linear search where the first entry with the letter wins. A letter missing from the
// table gives null, and write_option then writes no line.
const OptionInfo* info_of(char letter) {
    for (const OptionInfo& o : option_table)
        if (o.letter == letter) return &o;
    return nullptr;
}

// "  -fFILE     input file": the letter with what its value is, then its
// gloss from the option table, so the summary and the table never differ.
void write_option(OutStream& out, char letter, const char* value) {
    const OptionInfo* o = info_of(letter);
    if (!o) return;
    std::string left = std::string("  -") + letter + value;
    // The left column is padded to 13 characters: "  -fFILE" (8) gets five spaces and "
    // -FPATTERN" (11) gets two; a longer one gets a single space, so the gloss never touches it.
    if (left.size() < 13) left.resize(13, ' ');
    else left += ' ';
    out_write(out, left);
    out_write(out, o->gloss);
    out_char(out, '\n');
}

struct Group {
    const char* title;
    struct Entry {
        char letter;
        const char* value;
    };
    // There are six slots, and a group that lists fewer leaves the rest zero-initialised with
    // letter 0, which write_usage_summary skips.
    Entry entries[6];
};

const Group groups[] = {
    {"Inputs (without -f or -F the lines come from standard input):",
     {{'f', "FILE"}, {'F', "PATTERN"}, {':', "TEXT"}, {'^', "FILE"}}},
    {"Select and delete:", {{'g', "TEXT"}, {'~', "TEXT"}, {'N', "#"}, {'i', "#"}, {'I', "#"}}},
    {"Cut and replace:", {{'d', "TEXT"}, {'D', "TEXT"}, {'s', "#"}, {'S', "#"}, {'q', "TEXT"}, {'r', "TEXT"}}},
    {"Decorate:", {{'b', "TEXT"}, {'e', "TEXT"}, {'#', "N"}, {'w', "#"}, {'t', "#"}, {'T', "#"}}},
    {"Report:", {{'x', "#"}, {'X', "#"}}},
};

}  // namespace

void write_usage_summary(OutStream& out) {
    out_write(out,
              "Usage: vorel [OPTION...] [TEXT...]\n"
              "A line filter for scripts: every line passes a fixed chain of stages, the\n"
              "survivors are written, and the exit status tells the script what happened.\n"
              "\n"
              "An option is one letter with its value written against it (-gERROR, -N5,\n"
              "-fserver.log). Plain texts after the options delete the lines that hold them.\n");
    for (const Group& g : groups) {
        out_char(out, '\n');
        out_write(out, g.title);
        out_char(out, '\n');
        for (const Group::Entry& e : g.entries)
            if (e.letter) write_option(out, e.letter, e.value);
    }
    out_write(out,
              "\n"
              "The stages run in this order, whatever the order of the options:\n"
              "  markers (-p -P), positions (-l -L -s -S), delimiters (-d -D),\n"
              "  replacement (-q -r -Q -R), grip (-g), mask (-m), small edits\n"
              "  (-t -T -a -Y -A), deletion (-~ and plain texts); then the output:\n"
              "  limit (-N), output range (-o -O), texts, numbers and folding.\n"
              "  So the grip sees a line after it was cut: -gport= -d= keeps nothing.\n"
              "\n"
              "Exit status: 0 unless -x asks for an event (-x7: 2 when a line was gripped;\n"
              "-x20: the number of lines written); 1 for a fatal error.\n"
              "\n"
              "More: man vorel; vorel -h (reference card); vorel -H (every option).\n");
}
