// The string-set library is not built for Windows: every compile says it is
// not available, and the many-string matcher's own table serves every set,
// with the same answers.
#include "text/literal_library.h"

LiteralSet* compile_literal_set(const std::vector<std::string_view>&, bool) { return nullptr; }

void free_literal_set(LiteralSet*) {}

LiteralScan scan_literal_set(LiteralSet&, std::string_view, LiteralFound, void*) { return LiteralScan::Failed; }

void fail_literal_scans(bool) {}
