// Output line composition: prefix/suffix strings with numbering, folding in
// every -W mode, padding and side texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include "output/composer.h"
#include "support/run_vorel.h"

namespace {
// Captures what the composer writes to a stream backed by a file.
struct Capture {
    TempDir dir;
    OutStream out;
    // The stream writes to a file in the capture's own temporary folder.
    Capture() { open_out_file(out, dir.file("out").c_str(), false); }
    std::string text() {
        // The stream is closed before reading so all that was written is in the file; call text
        // once, at the end.
        close_out_stream(out);
        return dir.read("out");
    }
};

// Only width, word protection and padding differ from a default format; the width is narrowed to
// 16 bits.
OutputFormat format(int width, bool protect, PadMode pad) {
    OutputFormat f;
    f.width = static_cast<int16_t>(width);
    f.protect_words = protect;
    f.pad_mode = pad;
    return f;
}

// A line with its format, the exact text written and the number of pieces write_output_line
// returns.
struct FoldCase {
    const char* line;
    int width;
    bool protect;
    PadMode pad;
    const char* expected;
    int pieces;
};

TEST(Composer, FoldedForms) {
    // 'hello world foo' at width 10 is cut after the blank, and the blank stays on the first
    // piece. Protection keeps a long word whole, and PadWrap pads every piece to the width. A
    // blank-only line is not folded, trailing blanks are dropped, and a line without a line end
    // ends its last piece without one.
    const FoldCase cases[] = {
        {"hello world foo\n", 10, false, PadMode::Off, "hello \nworld foo\n", 2},
        {"abcdefghij\n", 4, false, PadMode::Off, "abcd\nefgh\nij\n", 3},
        {"abcdefghij\n", 4, true, PadMode::Off, "abcdefghij\n", 1},
        {"hello world foo\n", 10, false, PadMode::PadWrap, "hello     \nworld foo \n", 2},
        {"   \n", 2, false, PadMode::Off, "   \n", 1},
        {"  ab cd   \n", 20, false, PadMode::Off, "  ab cd\n", 1},
        {"ab  cdefgh xy\n", 5, true, PadMode::Off, "ab  \ncdefgh\nxy\n", 3},
        {"abc def", 4, false, PadMode::Off, "abc \ndef", 2},
    };
    for (const FoldCase& c : cases) {
        Capture cap;
        int pieces = write_output_line(cap.out, cap.out, c.line, format(c.width, c.protect, c.pad), 1,
                                       {}, {});
        EXPECT_EQ(cap.text(), c.expected) << c.line;
        EXPECT_EQ(pieces, c.pieces) << c.line;
    }
}

TEST(Composer, EmptyLineWritesNothingAtAll) {
    Capture cap;
    OutputFormat f;
    OptNode b;
    b.letter = 'b';
    b.text = "B";
    b.has_text = true;
    f.prefixes.push_back(b);
    // An empty line is zero pieces, and not even its prefix is written.
    EXPECT_EQ(write_output_line(cap.out, cap.out, "", f, 1, {}, {}), 0);
    EXPECT_EQ(cap.text(), "");
}

TEST(Composer, SingleLineFormWithSideTextsAndPadding) {
    Capture cap;
    OutputFormat f = format(6, false, PadMode::Pad);
    // The side texts lose their line ends and stand on either side of the padded 'ab'. A line
    // longer than the width is written whole in Pad mode.
    write_output_line(cap.out, cap.out, "ab\n", f, 1, "L\n", "R\n");
    write_output_line(cap.out, cap.out, "abcdefgh\n", f, 1, "", "");
    EXPECT_EQ(cap.text(), "Lab    R\nabcdefgh\n");
}

TEST(Composer, NumberOnlyReplacesALeadingHash) {
    Capture cap;
    OptList strings;
    for (const char* t : {"#:", "##", "a#"}) {
        OptNode n;
        n.text = t;
        n.has_text = true;
        strings.push_back(n);
    }
    // With numbering on, only a leading '#' takes the number: '#:' gives '-7:', '##' gives '-7#',
    // and 'a#' stays. With it off, every string is written as it is.
    write_option_strings(cap.out, strings, -7, true);
    write_option_strings(cap.out, strings, 3, false);
    EXPECT_EQ(cap.text(), "-7:-7#a##:##a#");
}

struct Golden {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
};

TEST(ComposerEndToEnd, PrefixesSuffixesAndNumbering) {
    // '-#' sets the number before the first line, so 0 numbers from 1 and 5 from 6. With -i2 the
    // numbers follow the input lines, so 'b' is 2. Without any '-#' the '#' stays literal. A pad
    // without a width does nothing, and side files turn the width off.
    const Golden cases[] = {
        {"number_output_lines", {"-b#:", "-#0"}, "a\nb\n", "1:a\n2:b\n"},
        {"base", {"-b#:", "-#5"}, "a\n", "6:a\n"},
        {"negative_base", {"-b#:", "-#-1"}, "a\n", "0:a\n"},
        {"input_lines", {"-b#:", "-#0", "-#0", "-i2"}, "a\nb\nc\n", "2:b\n3:c\n"},
        {"literal_without_numbering", {"-b#:"}, "a\n", "#:a\n"},
        {"suffix_replaces_line_end", {"-e;"}, "a\nb\n", "a;b;"},
        {"begin_and_end", {"-B#<", "-E#>", "-#0"}, "a\nb\n", "1<a\nb\n2>"},
        {"command_line_has_no_line_end", {"-:x", "-:y"}, "", "xy"},
        {"pad_without_width", {"-W3"}, "ab\n", "ab\n"},
        {"pad_to_width", {"-w5", "-W3"}, "ab\n", "ab   \n"},
        {"width_off_with_side_files", {"-w2", "-ufoo"}, "abcd\n", "abcd\n"},
    };
    for (const Golden& g : cases) {
        RunOutput r = run_vorel(g.args, g.input);
        EXPECT_EQ(r.out, g.out) << g.name;
    }
}

// An all-blank line without a line end: its tabs count as content, so it
// folds, and the empty final piece still carries its strings.
TEST(ComposerEndToEnd, FoldedBlankLineKeepsItsFinalEmptyPiece) {
    const Golden cases[] = {
        {"prefix_on_empty_piece", {"-w1", "-b>"}, "\t\t\t", ">\t\n>"},
        {"padded_suffixed_empty_piece", {"-w1", "-W2", "-e<"}, " \t", " < <"},
        {"with_line_end_unchanged", {"-w1", "-b>"}, "\t\t\t\n", ">\t\n>\n"},
    };
    for (const Golden& g : cases) {
        RunOutput r = run_vorel(g.args, g.input);
        EXPECT_EQ(r.out, g.out) << g.name;
    }
}

TEST(ComposerEndToEnd, DecorationsGoToTheErrorStreamUnderV) {
    // Under -V the text lines go to the output without their line ends, while the prefix and the
    // suffix, which holds the line end, go to the error stream.
    RunOutput r = run_vorel({"-V", "-b[", "-e]\n"}, "a\nb\n");
    EXPECT_EQ(r.out, "ab");
    EXPECT_EQ(r.err, "[]\n[]\n");
}
}  // namespace
