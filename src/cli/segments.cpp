/*
 * Cuts the arguments after each option string holding ';', with the same scanner passed to every
 * search, and runs each piece behind the program name.
 */
#include "cli/segments.h"

#include "engine/run_filter.h"

int16_t run_segments(const ArgList& args, const OptList& shorthand) {
    std::size_t option_count = count_option_strings(args);
    OptionScanner scan;
    std::size_t previous = 0;
    int16_t result = 0;
    for (;;) {
        std::size_t index = 0, offset = 0;
        bool hit = find_option_letter(scan, args, option_count, ';', index, offset);
        std::size_t cut = hit ? index : args.size() - 1;
        ArgList segment;
        segment.reserve(cut - previous + 1);
        segment.push_back(args[0]);
        // The string holding ';' ends its own segment; with only the program name, one run gets it
        // alone.
        for (std::size_t i = previous + 1; i <= cut; ++i) segment.push_back(args[i]);
        result = run_filter(segment, shorthand);
        previous = cut;
        if (!hit) break;
    }
    return result;
}
