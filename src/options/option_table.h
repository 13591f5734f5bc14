// Every option letter in one table: its kind as the option store reads it,
// whether its value names a file, and a short gloss. The four letter classes
// (flags, numbers, strings and the '@' that ends the option strings) and the
// recognition of option strings come from it; the shell completions keep
// their own copies of the letters, which a test holds to it.
#pragma once
#include <array>
#include <cstddef>

enum class OptionKind : unsigned char {
    None,    // not an option letter: the argument holding it is a plain string
    Flag,    // presence is all that counts
    Number,  // a signed 16-bit number directly behind the letter
    String,  // the rest of the argument is its value
    Last,    // '@': this option string is the last one
};

struct OptionInfo {
    char letter;
    OptionKind kind;
    bool names_file;  // the value is a file name (with "//#" shorthands or patterns)
    const char* gloss;
};

// Class by class: flags, numbers, strings, then '@'; within a class in the
// order the help screens list the letters.
inline constexpr OptionInfo option_table[] = {
    {'h', OptionKind::Flag, false, "simple help"},
    {'H', OptionKind::Flag, false, "detailed help"},
    {'v', OptionKind::Flag, false, "view the parameters"},
    {'V', OptionKind::Flag, false, "-b/-e/-B/-E strings to standard error"},
    {'a', OptionKind::Flag, false, "absorb runs of blanks"},

    {'l', OptionKind::Number, false, "letters kept from position #"},
    {'L', OptionKind::Number, false, "letters kept up to position #"},
    {'s', OptionKind::Number, false, "words kept from word #"},
    {'S', OptionKind::Number, false, "words kept up to word #"},
    {'i', OptionKind::Number, false, "input on from line #"},
    {'I', OptionKind::Number, false, "input off after line #"},
    {'o', OptionKind::Number, false, "output on from line #"},
    {'O', OptionKind::Number, false, "output off after line #"},
    {'k', OptionKind::Number, false, "pre-mark character codes of -m"},
    {'K', OptionKind::Number, false, "post-mark character codes of -m"},
    {'C', OptionKind::Number, false, "no case: 1 non-grip 2 -dD 3 -m 0 all"},
    {'M', OptionKind::Number, false, "compare mode of -p/-P"},
    {'j', OptionKind::Number, false, "modes: 1-4 replace, 10-19 width, 20-28 key read"},
    {'J', OptionKind::Number, false, "all strings required: 1 -g 2 non-grip 0 both"},
    {'N', OptionKind::Number, false, "at most # output lines"},
    {'n', OptionKind::Number, false, "delimiters: 0 last occurrence 1 keep them"},
    {'w', OptionKind::Number, false, "fold at column #"},
    {'W', OptionKind::Number, false, "1 protect words 2 pad and fold 3 pad 0 1+2"},
    {'x', OptionKind::Number, false, "exit status: event # requested, 20 line count"},
    {'X', OptionKind::Number, false, "headers, reports and warnings"},
    {'#', OptionKind::Number, false, "numbering base for \"#\" in -b/-e/-B/-E"},
    {'/', OptionKind::Number, false, "character code into the next string"},
    {'G', OptionKind::Number, false, "compare mode of -g"},
    {'+', OptionKind::Number, false, "cyclic: 0 -F dirs 1 append -^ 2 -pP 3 -uU"},
    {'.', OptionKind::Number, false, "force the exit status"},
    {'c', OptionKind::Number, false, "only the -: lines (1/2: also program dir/path)"},
    {'y', OptionKind::Number, false, "yank blank lines: 0 repeated 1 all"},
    {'Y', OptionKind::Number, false, "newlines to blanks: 1 all 0 paragraphs"},
    {'t', OptionKind::Number, false, "0 tabs to blanks 1 upper 2 lower case"},
    {'T', OptionKind::Number, false, "trim: 1 leading 2 trailing 0 both"},
    {'=', OptionKind::Number, false, "environment editing of blocks #"},
    {'&', OptionKind::Number, false, "timeout/beep/flash/key/break code/screen actions"},
    {'z', OptionKind::Number, false, "tune frequency in Hz"},
    {'Z', OptionKind::Number, false, "tune note length in ms"},
    {'!', OptionKind::Number, false, "lines accepted after a gripped line"},

    {'b', OptionKind::String, false, "text before every line"},
    {'e', OptionKind::String, false, "text after every line (replaces the line end)"},
    {'B', OptionKind::String, false, "text at the start of the output"},
    {'E', OptionKind::String, false, "text at the end of the output"},
    {'q', OptionKind::String, false, "search string (case significant)"},
    {'r', OptionKind::String, false, "replacement for -q"},
    {'Q', OptionKind::String, false, "search string (case ignored)"},
    {'R', OptionKind::String, false, "replacement for -Q"},
    {'d', OptionKind::String, false, "left delimiter"},
    {'D', OptionKind::String, false, "right delimiter"},
    {'g', OptionKind::String, false, "grip: keep lines that match"},
    {'m', OptionKind::String, false, "mask string"},
    {'u', OptionKind::String, true, "side file on the left"},
    {'U', OptionKind::String, true, "side file on the right"},
    {'p', OptionKind::String, false, "toggle marker, line dropped"},
    {'P', OptionKind::String, false, "toggle marker, line kept"},
    {'f', OptionKind::String, true, "input file"},
    {'F', OptionKind::String, true, "input files by wildcard pattern"},
    {'^', OptionKind::String, true, "output file"},
    {':', OptionKind::String, false, "line processed before the input"},
    {'<', OptionKind::String, true, "command file"},
    {'~', OptionKind::String, false, "non-grip string: delete lines that contain it"},
    {';', OptionKind::String, false, "end of this run, next run follows"},
    {'A', OptionKind::String, false, "text ahead of each character"},
    {'$', OptionKind::String, false, "read a key: exit status = its position"},
    {'*', OptionKind::String, false, "input names must match mask"},
    {'`', OptionKind::String, false, "input names must not match mask"},

    {'@', OptionKind::Last, false, "this is the last option string"},
};

namespace option_table_detail {

constexpr std::size_t count_of(OptionKind kind) {
    std::size_t n = 0;
    for (const OptionInfo& o : option_table) n += o.kind == kind;
    return n;
}

// The letters of one kind in table order, zero-terminated.
template <OptionKind K>
constexpr std::array<char, count_of(K) + 1> letters_of() {
    std::array<char, count_of(K) + 1> out{};
    std::size_t n = 0;
    for (const OptionInfo& o : option_table)
        if (o.kind == K) out[n++] = o.letter;
    return out;
}

constexpr std::array<OptionKind, 256> kinds() {
    std::array<OptionKind, 256> out{};
    for (const OptionInfo& o : option_table) out[static_cast<unsigned char>(o.letter)] = o.kind;
    return out;
}

inline constexpr auto flags = letters_of<OptionKind::Flag>();
inline constexpr auto numbers = letters_of<OptionKind::Number>();
inline constexpr auto strings = letters_of<OptionKind::String>();
inline constexpr auto kind_of = kinds();

}  // namespace option_table_detail

// The letter classes, each in table order: flags "hHvVa", numbers
// "lLsSiIoOkKCMjJNnwWxX#/G+.cyYtT=&zZ!", strings "beBEqrQRdDgmuUpPfF^:<~;A$*`".
inline constexpr const char* flag_letters = option_table_detail::flags.data();
inline constexpr const char* number_letters = option_table_detail::numbers.data();
inline constexpr const char* string_letters = option_table_detail::strings.data();

// The kind of `c`; None for every character that is not an option letter.
constexpr OptionKind option_kind(char c) {
    return option_table_detail::kind_of[static_cast<unsigned char>(c)];
}
