// The option store: which arguments are option strings, every occurrence of
// an option as a node in command-line order, and the lookups through which a
// run reads its settings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "options/arglist.h"
#include "options/option_table.h"

struct OptNode {
    int16_t number = 0;
    std::string text;
    bool has_text = false;  // string nodes carry a text, possibly empty
    char letter = 0;        // 0: no letter
};

using OptList = std::vector<OptNode>;

// A closed range of numbers, both ends inside; a negative last means that
// the range has no end.
struct Range {
    int16_t first = 0;
    int16_t last = 0;
    bool operator==(const Range&) const = default;
};
using RangeList = std::vector<Range>;  // ascending

// Recognition.
std::size_t count_option_strings(const ArgList& args);
bool has_option_letter(std::size_t option_count, const ArgList& args, char letter);

// Construction. Stop letters are always the string letters.
OptList build_option_list(const ArgList& args, std::size_t option_count,
                          const char* strings, const char* numbers);
void merge_code_runs(OptList& list);
OptList split_to_list(const std::string& text, char separator, char letter);

// The three lists of a run and its plain strings.
struct OptionLists {
    OptList strings;
    OptList numbers;
    OptList flags;
    std::vector<std::string> plain;  // arguments after the option strings
};
OptionLists build_option_lists(const ArgList& args);

// Lookups; none changes its input.
OptList select_letters(const OptList& list, const char* letters);
OptList select_letter(const OptList& list, char letter);
OptList select_pair(const OptList& list, char letter, int p, int q);
int extreme_number(const OptList& list, bool want_largest);
std::string join_texts(const OptList& list);
bool has_letter(const OptList& list, char letter);
// The first occurrence's number, or the default.
int first_number(const OptList& list, char letter, int fallback);
// True when `letter` occurs with number n.
bool has_letter_number(const OptList& list, char letter, int n);
std::vector<std::string> texts_of(const OptList& list, char letter);

// Shorthands.
bool expand_shorthand(OptList& list, const OptList& shorthand);
bool split_double_slash(OptList& list, char separator);

// Ranges.
RangeList build_ranges(const OptList& list, char on, char off, bool as_off_positions);
int range_test(const RangeList& ranges, int n);

// Parses a signed decimal number at s (optional sign, then digits) into its
// low 16 bits; sets `consumed` to the characters read. No digits gives 0.
int16_t parse_number16(const char* s, std::size_t& consumed);
