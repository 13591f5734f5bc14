// Shared pieces of the fuzz targets.
//
// Most targets read their input as an argument section and a text section:
// the bytes before the first pair of zero bytes are the arguments (one per
// zero-separated piece, after the program path "vorel"), the bytes after it
// are the text (lines split after each newline). Without a pair of zero
// bytes the whole input is arguments and the text is empty. Seeds are easy to
// write by hand that way: printf '-l3\0-L5\0\0abc def\n'.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "options/arglist.h"
#include "stages/replace.h"

// Fails the input (libFuzzer reports the abort as a crash).
#define FUZZ_CHECK(cond)                                                              \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)

struct FuzzInput {
    ArgList args;           // entry 0 is "vorel"
    std::string_view text;  // the text section
};

// At most `max_args` arguments are taken; the rest of the section is dropped.
FuzzInput split_fuzz_input(const uint8_t* data, std::size_t size, std::size_t max_args = 64);

// Calls f(line) for each line of `text`, newline kept; the last line may
// have none.
template <class F>
void for_each_line(std::string_view text, F f) {
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::size_t take = nl == std::string_view::npos ? text.size() : nl + 1;
        f(text.substr(0, take));
        text.remove_prefix(take);
    }
}

// Puts a console in place that has no terminal, keyboard or speaker: screen
// calls do nothing, no key ever arrives, pauses return at once.
void install_silent_console();

// What replacement can make of a line of `length` characters, at most: false
// when it could pass `limit`, so that no input asks for more memory than a
// run would get. `length` is raised to the bound.
bool replacement_bounded(const ReplaceSettings& s, std::size_t& length, std::size_t limit);
