/*
 * Builds argument lists from prefixes of two others, and finds option letters one argument at a
 * time. The OptionScanner carries the index and offset from call to call, so repeated calls with
 * one scanner each visit only later arguments.
 */
#include "options/arglist.h"

#include "options/option_table.h"

ArgList join_arglists(std::size_t k, const ArgList& a, std::size_t m, const ArgList& b) {
    ArgList out;
    out.reserve(k + m);
    // A count beyond a list's size is clipped to that size.
    for (std::size_t i = 0; i < k && i < a.size(); ++i) out.push_back(a[i]);
    for (std::size_t i = 0; i < m && i < b.size(); ++i) out.push_back(b[i]);
    return out;
}

bool find_option_letter(OptionScanner& scan, const ArgList& args, std::size_t option_count,
                        char letter, std::size_t& arg_index, std::size_t& char_offset) {
    // Option strings are entries 1..option_count, clipped to the list: option_count 5 with 4
    // entries scans entries 1 to 3.
    std::size_t limit = option_count + 1 < args.size() ? option_count + 1 : args.size();
    for (; scan.index < limit; ++scan.index, scan.offset = 0) {
        const std::string& s = args[scan.index];
        for (std::size_t i = scan.offset; i < s.size(); ++i) {
            char c = s[i];
            if (c == letter) {
                arg_index = scan.index;
                char_offset = i;
                ++scan.index;  // at most one hit per argument
                scan.offset = 0;
                return true;
            }
            if (option_kind(c) == OptionKind::String) break;  // the rest is its value
        }
    }
    return false;
}
