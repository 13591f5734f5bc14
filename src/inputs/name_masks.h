// The name masks of -* (every one must match) and -` (none may match), and
// the test that decides whether a directory walk can find names that pass.
// Names and masks are compared upper-cased, with "/" as the separator.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "options/option_store.h"

struct NameMasks {
    std::vector<std::string> include_masks;   // -*
    std::vector<std::string> exclude_masks;   // -`
};

// Reads the masks of a run: backslashes as slashes, upper-cased.
NameMasks read_name_masks(const OptionLists& lists);

// The name matches every inclusion mask and no exclusion mask.
bool passes_name_masks(const NameMasks& masks, std::string_view name);
bool matches_any_exclude(const NameMasks& masks, std::string_view name);
// The directory `name` could hold names that match every inclusion mask:
// it agrees with the fixed start of each mask ("?" agreeing with anything).
bool passes_directory_test(const NameMasks& masks, std::string_view name);
