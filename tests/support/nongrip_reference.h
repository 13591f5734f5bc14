// The non-grip rule checked one string at a time: the reference that the
// non-grip stage, and the many-string matcher it answers through, are held
// to.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "text/find_text.h"

// True when the line holds one of the strings, or all of them when `all`.
// An empty string is never found, and nothing is found in an empty line.
inline bool nongrip_each_string(std::string_view line, const std::vector<std::string>& strings, bool all,
                                bool ignore_case) {
    for (const std::string& t : strings) {
        const bool found = find_end(line, t, ignore_case) > 0;
        if (found != all) return found;  // any-mode: first found; all-mode: first missing
    }
    return all && !strings.empty();
}
