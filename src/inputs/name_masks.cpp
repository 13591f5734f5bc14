/*
 * Reads the include masks (-*) and exclude masks (-`) from the options, with slashes and
 * upper-cased, and tests upper-cased names against them. A file name needs every include mask and
 * no exclude mask. A directory only needs to agree with each include mask's text before its first
 * star.
 */
#include "inputs/name_masks.h"

#include "inputs/file_names.h"
#include "text/compare.h"

namespace {
std::vector<std::string> read_masks(const OptionLists& lists, char letter) {
    std::vector<std::string> masks;
    for (const OptNode& n : lists.strings) {
        if (n.letter != letter) continue;
        std::string m = n.text;
        backslashes_to_slashes(m);
        upper_ascii_in_place(m);
        masks.push_back(std::move(m));
    }
    return masks;
}
}  // namespace

NameMasks read_name_masks(const OptionLists& lists) {
    NameMasks masks;
    masks.include_masks = read_masks(lists, '*');
    masks.exclude_masks = read_masks(lists, '`');
    return masks;
}

bool matches_any_exclude(const NameMasks& masks, std::string_view name) {
    for (const std::string& m : masks.exclude_masks)
        if (wild_match(name, m)) return true;
    return false;
}

// An include mask that does not match refuses the name, so several include masks narrow the names
// together rather than widen them.
bool passes_name_masks(const NameMasks& masks, std::string_view name) {
    for (const std::string& m : masks.include_masks)
        if (!wild_match(name, m)) return false;
    return !matches_any_exclude(masks, name);
}

bool passes_directory_test(const NameMasks& masks, std::string_view name) {
    for (const std::string& m : masks.include_masks) {
        std::size_t star = m.find('*');
        if (star == std::string::npos && name.size() > m.size()) return false;
        std::string_view fixed = std::string_view(m).substr(0, star);
        std::size_t k = name.size() < fixed.size() ? name.size() : fixed.size();
        for (std::size_t i = 0; i < k; ++i)
            if (name[i] != fixed[i] && fixed[i] != '?') return false;
    }
    return true;
}
