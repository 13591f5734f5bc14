/*
 * Decides whether a run asks for help: the letters h and H in any option string win outright, '@'
 * turns the bare words off, and otherwise any argument after the program name equal to one of six
 * help words counts.
 */
#include "console/help.h"

#include <cstring>

bool help_requested(const ArgList& args, std::size_t option_count) {
    if (has_option_letter(option_count, args, 'h') || has_option_letter(option_count, args, 'H'))
        return true;
    if (has_option_letter(option_count, args, '@')) return false;
    static const char* const words[] = {"/?", "-?", "/h", "-h", "/H", "-H"};
    for (std::size_t i = 1; i < args.size(); ++i)
        for (const char* w : words)
            if (args[i] == w) return true;
    return false;
}

void show_help(const ArgList& args, std::size_t option_count) {
    (void)args;
    (void)option_count;
}

void show_parameter_view(const ArgList& args, const OptionLists& lists,
                         const OptList& shorthand) {
    (void)args;
    (void)lists;
    (void)shorthand;
}
