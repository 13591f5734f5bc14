// Argument lists for tests that call the option functions directly: the
// program path put first, as main() receives it, and lists joined.
#pragma once
#include <string>
#include <vector>

#include "options/arglist.h"

// "vorel" (the program path) followed by `args`.
inline ArgList with_program(std::vector<std::string> args) {
    args.insert(args.begin(), "vorel");
    return args;
}

// `a` followed by `b`.
inline std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
