/*
 * Turns each output line into its final bytes. read_output_format gathers the -b/-e/-B/-E/-w/-W/-#
 * options once into an OutputFormat. For each line, write_output_line takes one of three paths: a
 * plain copy when nothing is added, one unfolded piece with side texts and padding, or pieces cut
 * by fold_end. Prefixes and suffixes go to the decoration stream and the line text to the output
 * stream.
 */
#include "output/composer.h"

#include <charconv>

#include "output/fold.h"
#include "text/blanks.h"

OutputFormat read_output_format(const OptionLists& lists) {
    OutputFormat f;
    f.prefixes = select_letter(lists.strings, 'b');
    f.suffixes = select_letter(lists.strings, 'e');
    f.begin_strings = select_letter(lists.strings, 'B');
    f.end_strings = select_letter(lists.strings, 'E');
    // Only the first -w counts and the default is -1, meaning no width; any -u or -U then clears
    // the width, so lines that carry side texts are never folded.
    f.width = static_cast<int16_t>(first_number(lists.numbers, 'w', -1));
    if (has_letter(lists.strings, 'u') || has_letter(lists.strings, 'U')) f.width = -1;
    bool w0 = has_letter_number(lists.numbers, 'W', 0);
    f.protect_words = w0 || has_letter_number(lists.numbers, 'W', 1);
    // -W3 is tested first, so it wins over -W0 or -W2 given with it; -W0 alone gives both word
    // protection and PadWrap.
    if (has_letter_number(lists.numbers, 'W', 3)) f.pad_mode = PadMode::Pad;
    else if (w0 || has_letter_number(lists.numbers, 'W', 2)) f.pad_mode = PadMode::PadWrap;
    // The base is the sum of every -# value, and the mode follows the parity of their count: -#5
    // -#3 gives base 8 and input-line numbering, while -#5 alone gives base 5 and output-line
    // numbering.
    int count = 0;
    int sum = 0;
    for (const OptNode& n : lists.numbers)
        if (n.letter == '#') {
            ++count;
            sum += n.number;
        }
    f.number_base = static_cast<int16_t>(sum);
    if (count > 0) f.numbering = (count % 2) ? NumberingMode::OutputLines : NumberingMode::InputLines;
    return f;
}

void write_option_strings(OutStream& stream, const OptList& strings, int32_t number,
                          bool numbering_on) {
    for (const OptNode& n : strings) {
        // Only the first character is replaced: with number 12, "#: " is written as "12: " and
        // "##" as "12#".
        if (numbering_on && !n.text.empty() && n.text[0] == '#') {
            char digits[16];
            auto r = std::to_chars(digits, digits + sizeof digits, number);
            out_write(stream, digits, static_cast<std::size_t>(r.ptr - digits));
            out_write(stream, n.text.data() + 1, n.text.size() - 1);
        } else {
            out_write(stream, n.text);
        }
    }
}

namespace {
constexpr char spaces[] = "                                                                ";

void write_spaces(OutStream& out, std::size_t n) {
    while (n > 0) {
        std::size_t k = n < sizeof spaces - 1 ? n : sizeof spaces - 1;
        out_write(out, spaces, k);
        n -= k;
    }
}

std::string_view without_line_ends(std::string_view s) { return s.substr(0, body_length(s)); }
}  // namespace

bool write_padded(OutStream& stream, std::string_view text, int width) {
    std::size_t n = without_line_ends(text).size();
    // Text already at or past the width is written unchanged and false is returned; otherwise the
    // blanks go between the body and its line ends, so "abc\n" at width 6 becomes "abc   \n".
    if (n >= static_cast<std::size_t>(width)) {
        out_write(stream, text);
        return false;
    }
    out_write(stream, text.data(), n);
    write_spaces(stream, static_cast<std::size_t>(width) - n);
    out_write(stream, text.substr(n));
    return true;
}

namespace {

// The line with nothing added: it goes out as it is.
bool needs_nothing(const OutputFormat& f, std::string_view left_text, std::string_view right_text) {
    return f.width <= 0 && f.pad_mode == PadMode::Off && f.prefixes.empty() && f.suffixes.empty() &&
           left_text.empty() && right_text.empty();
}

// One piece: prefixes, the side texts around the line, padding to the
// width under -W3, suffixes.
void write_unfolded(OutStream& decoration, OutStream& output, std::string_view line, const OutputFormat& f,
                    int32_t number, std::string_view left_text, std::string_view right_text) {
    const bool numbering_on = f.numbering != NumberingMode::Off;
    const bool has_suffixes = !f.suffixes.empty();
    left_text = without_line_ends(left_text);
    right_text = without_line_ends(right_text);
    write_option_strings(decoration, f.prefixes, number, numbering_on);
    bool had_line_end = false;
    // The line end is split off only when something must follow the body: suffixes replace it, and
    // the right text and -W3 padding go before it.
    if (has_suffixes || !right_text.empty() || f.pad_mode == PadMode::Pad) {
        std::string_view bare = without_line_ends(line);
        had_line_end = bare.size() != line.size();
        line = bare;
    }
    out_write(output, left_text);
    out_write(output, line);
    if (f.pad_mode == PadMode::Pad && f.width > 0 && line.size() < static_cast<std::size_t>(f.width))
        write_spaces(output, static_cast<std::size_t>(f.width) - line.size());
    out_write(output, right_text);
    // Without suffixes, a removed line end is put back as a single '\n' after the right text.
    if (!has_suffixes && had_line_end) out_char(output, '\n');
    write_option_strings(decoration, f.suffixes, number, numbering_on);
}

// Pieces of at most the width, each with the prefixes and suffixes; returns
// how many were written.
int write_folded(OutStream& decoration, OutStream& output, std::string_view line, const OutputFormat& f,
                 int32_t number) {
    const bool numbering_on = f.numbering != NumberingMode::Off;
    const bool has_suffixes = !f.suffixes.empty();
    // Trim the blanks before the final line ends, after the indentation.
    std::size_t indent = 0;
    while (indent < line.size() && is_blank(line[indent])) ++indent;
    const std::size_t body_end = body_length(line);
    std::size_t trimmed = body_end;
    while (trimmed > indent && is_blank(line[trimmed - 1])) --trimmed;
    std::string trimmed_copy;
    // The trimmed line is rebuilt in a local string because a view cannot drop bytes from its
    // middle; an all-blank body is left as it is, since trimming stops at the indentation.
    if (trimmed < body_end) {
        trimmed_copy.assign(line.substr(0, trimmed));
        trimmed_copy.append(line.substr(body_end));
        line = trimmed_copy;
    }

    const std::size_t len = line.size();
    std::size_t start = 0;
    int pieces = 0;
    for (;;) {
        ++pieces;
        const FoldEnd cut = fold_end(line, start, static_cast<std::size_t>(f.width), f.protect_words);
        write_option_strings(decoration, f.prefixes, number, numbering_on);
        // With width 4, "aaa bbb ccc\n" gives the pieces "aaa ", "bbb " and "ccc\n": each cut
        // keeps the blank it ends on, and the last piece takes the rest of the line.
        std::string_view piece(line.data() + start, cut.end - start + 1);
        if (has_suffixes && !piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
        if (f.pad_mode == PadMode::PadWrap) write_padded(output, piece, f.width);
        else out_write(output, piece);
        write_option_strings(decoration, f.suffixes, number, numbering_on);
        if (cut.final_piece) return pieces;
        // A '\n' separates pieces only when there are no suffixes, because suffixes take the place
        // of the line end.
        if (!has_suffixes) out_char(output, '\n');
        start = cut.end + 1;
        // Blanks up to the end (tabs count as content above, so an all-blank
        // line can fold) leave an empty final piece, which still carries its
        // strings.
        while (start < len && is_blank(line[start])) ++start;
    }
}

}  // namespace

int write_output_line(OutStream& decoration, OutStream& output, std::string_view line,
                      const OutputFormat& f, int32_t number, std::string_view left_text,
                      std::string_view right_text) {
    // An empty line writes nothing, not even prefixes, and counts as zero pieces.
    if (line.empty()) return 0;
    if (needs_nothing(f, left_text, right_text)) {
        out_write(output, line);
        return 1;
    }
    // -W3 pads but never folds, even with a width; the folded path takes no side texts.
    if (f.width <= 0 || f.pad_mode == PadMode::Pad) {
        write_unfolded(decoration, output, line, f, number, left_text, right_text);
        return 1;
    }
    return write_folded(decoration, output, line, f, number);
}
