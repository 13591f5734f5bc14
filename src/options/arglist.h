// Argument lists: entry 0 is the program path, the rest are argument strings.
#pragma once
#include <string>
#include <vector>

using ArgList = std::vector<std::string>;

// Copies of the first k entries of a, then the first m entries of b.
ArgList join_arglists(std::size_t k, const ArgList& a, std::size_t m, const ArgList& b);

// Scanner of option letters across the option strings of an ArgList; a fresh
// scanner starts at entry 1, offset 0.
struct OptionScanner {
    std::size_t index = 1;
    std::size_t offset = 0;
};

// Finds the next occurrence of `letter` among the letters (not the values) of
// the option strings 1..option_count, at most one hit per argument. Returns
// true and stores the argument index and the letter's offset on a hit.
bool find_option_letter(OptionScanner& scan, const ArgList& args, std::size_t option_count,
                        char letter, std::size_t& arg_index, std::size_t& char_offset);
