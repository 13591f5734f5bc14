// The string-set library (Hyperscan, libhs.so.5) in its literal mode, for
// the many-string matcher. It is loaded on the first compile, so that runs
// that do not search much text with a few strings never load it; a library
// that fails a probe of a fault once seen in one build of it is not used.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

struct LiteralSet;  // a compiled set and the scratch space of its scans

// Compiles the strings (distinct, not empty; string i is reported as i);
// null when the library cannot be loaded or refuses the set.
LiteralSet* compile_literal_set(const std::vector<std::string_view>& strings, bool ignore_case);
void free_literal_set(LiteralSet* set);

// Calls found(context, string, end) for the occurrences in `text` in the
// order of their ends (end: the index just past it; each string at most once
// a scan) until found returns true; true then. False at the end of the text,
// and when the scan fails.
using LiteralFound = bool (*)(void* context, unsigned string, std::size_t end);
bool scan_literal_set(LiteralSet& set, std::string_view text, LiteralFound found, void* context);
