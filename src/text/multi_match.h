// Many plain strings looked for in one pass. A matcher is compiled once from
// a list of strings (the grip strings of the substring modes, or the
// non-grip strings) and then answers, for a line, whether it holds any or
// all of them, and, for a buffer of many lines, where the next occurrence of
// any of them ends. Its answers are those of find_text on each string in
// turn; what an empty string answers is chosen by the caller, since the grip
// and non-grip tests differ there.
//
// The matcher owns what it compiled and frees it when dropped: it is built
// and freed within one run. It keeps scratch space for its scans, so it is
// used by one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An empty string in the list: the non-grip search never finds one; the
// grip test (substring modes) finds it in every line that is not empty.
enum class EmptyString { NeverFound, InEveryLine };

// Who does the searching. Chosen is what runs use: the single-string search
// for one distinct string, the vector search of a small set for a few
// more, and the table of our own for many (see multi_match.cpp). Library is
// the string-set library, Own our table and Small the small-set search: the
// tests and the benchmark ask for them to compare the engines.
enum class MatchEngine { Chosen, Single, Library, Own, Small };

struct MultiMatchSettings {
    bool ignore_case = false;  // fold_char on both sides: a-z only
    EmptyString empty = EmptyString::NeverFound;
    MatchEngine engine = MatchEngine::Chosen;
    // Whether Chosen may take the small-set search; without it (or the
    // byte shuffle it needs) Chosen is our table with the library's later
    // buffer search. The tests turn it off to reach that path.
    bool small_sets = true;
};

struct MultiMatcher;
struct MultiMatcherFree {
    void operator()(MultiMatcher* m) const;
};
using MultiMatcherPtr = std::unique_ptr<MultiMatcher, MultiMatcherFree>;

// Compiles the strings. Never fails: when the library is asked for and
// cannot be had (not installed, or it refuses the set), the matcher of our
// own takes its place with the same answers; matcher_engine tells which.
MultiMatcherPtr build_multi_matcher(const std::vector<std::string>& strings, const MultiMatchSettings& settings);

// The engine that answers line by line (never Chosen).
MatchEngine matcher_engine(const MultiMatcher& m);
// Tells the matcher how much text its buffer search is about to be given
// (a regular file's size), so that it need not wait to learn it.
void expect_text(MultiMatcher& m, std::size_t bytes);
// The engine that answers find_any now.
MatchEngine buffer_search_engine(const MultiMatcher& m);

// True when the line holds at least one of the strings. An empty line holds
// none, and neither does any line when the list is empty.
bool holds_any(MultiMatcher& m, std::string_view line);

// True when the line holds every one of the strings (an empty line, or an
// empty list, never does; nor does any line when an empty string is never
// found).
bool holds_all(MultiMatcher& m, std::string_view line);

// For a buffer of lines: the start of an occurrence of one of the strings
// whose end comes first in `text` (no occurrence of any string ends
// earlier), or text_not_found. So every line before the one holding that
// start holds none of the strings; an occurrence may run across a newline,
// so the line found is to be tested in full. When empty strings are found in
// every line, the answer for a text that is not empty is 0.
std::size_t find_any(MultiMatcher& m, std::string_view text);

// For a text of whole lines (the last may lack its newline), when no string
// holds a newline: each line that holds one of the strings, as the index of
// a byte of an occurrence in it (of its first byte when an empty string is
// found in every line), in order. The answer is the matcher's and
// lasts until its next search. The text must be under 4 GiB.
std::span<const uint32_t> find_line_hits(MultiMatcher& m, std::string_view text);
