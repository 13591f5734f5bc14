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
// a scan) until found returns true: Found then; NotFound at the end of the
// text. Failed when the library gives up on the text (it does, for one, on
// some long periodic strings): nothing is known then, and the caller must
// search the text by other means.
enum class LiteralScan { NotFound, Found, Failed };
using LiteralFound = bool (*)(void* context, unsigned string, std::size_t end);
LiteralScan scan_literal_set(LiteralSet& set, std::string_view text, LiteralFound found, void* context);

// For the tests: while set, every scan fails as the library's own errors do.
void fail_literal_scans(bool on);
