// The -* and -` masks and the directory test that steers -+0 walks.
#include <gtest/gtest.h>

#include "inputs/name_masks.h"
#include "support/args.h"

namespace {

// The program path is prepended, so args hold only the options that become masks.
NameMasks masks_from(const std::vector<std::string>& args) {
    return read_name_masks(build_option_lists(with_program(args)));
}

struct NameMaskCase {
    const char* what;
    std::vector<std::string> args;
    const char* name;
    bool passes;
};

const NameMaskCase name_mask_cases[] = {
    {"no masks", {}, "ANY/THING.X", true},
    {"include matches", {"-**.TXT"}, "A.TXT", true},
    {"include refuses", {"-**.TXT"}, "B.DOC", false},
    {"every include must match", {"-**.TXT", "-*A*"}, "B.TXT", false},
    {"every include matches", {"-**.TXT", "-*A*"}, "A.TXT", true},
    {"exclude refuses", {"-`*.BAK"}, "OLD.BAK", false},
    {"exclude leaves others", {"-`*.BAK"}, "OLD.TXT", true},
    {"include and exclude", {"-**.*", "-`*.BAK"}, "X.BAK", false},
    {"lower-case mask", {"-**.txt"}, "A.TXT", true},
    {"star crosses folders", {"-*SRC/*.TXT"}, "SRC/SUB/A.TXT", true},
    {"backslash mask", {"-*src\\*.txt"}, "SRC/A.TXT", true},
    {"question mark is one", {"-*?.TXT"}, "AB.TXT", false},
};

TEST(NameMasks, PassesNameMasks) {
    for (const NameMaskCase& c : name_mask_cases) {
        NameMasks m = masks_from(c.args);
        EXPECT_EQ(passes_name_masks(m, c.name), c.passes) << c.what;
    }
}

// Only exclude masks count here, and with no masks at all nothing is excluded.
TEST(NameMasks, MatchesAnyExclude) {
    NameMasks m = masks_from({"-`*.BAK", "-`TMP*", "-**.TXT"});
    EXPECT_TRUE(matches_any_exclude(m, "A.BAK"));
    EXPECT_TRUE(matches_any_exclude(m, "TMP"));
    EXPECT_FALSE(matches_any_exclude(m, "A.TXT"));  // an include mask is no exclusion
    EXPECT_FALSE(matches_any_exclude(masks_from({}), "A.BAK"));
}

struct DirCase {
    std::vector<std::string> args;
    const char* dir;
    bool passes;
};

const DirCase dir_cases[] = {
    {{}, "ANYTHING", true},
    {{"-*SRC/*.TXT"}, "SRC", true},        // over three characters
    {{"-*SRC/*.TXT"}, "SRC/SUB", true},    // over four
    {{"-*SRC/*.TXT"}, "DOCS", false},
    {{"-*SRC/*.TXT"}, "SR", true},         // shorter than the fixed start
    {{"-*A.TXT"}, "A.TXT.D", false},       // no star: longer than the mask
    {{"-*A.TXT"}, "A", true},
    {{"-*A.TXT"}, "A.TXT", true},
    {{"-*?RC/*"}, "XRC/Y", true},          // "?" agrees with anything
    {{"-*?RC/*"}, "XRD", false},
    {{"-**.TXT", "-*DOCS/*"}, "DOCS", true},
    {{"-**.TXT", "-*DOCS/*"}, "SRC", false},  // fails the second mask
    {{"-`*"}, "DOCS", true},               // exclusions play no part here
};

TEST(NameMasks, DirectoryTest) {
    for (const DirCase& c : dir_cases) {
        NameMasks m = masks_from(c.args);
        // The message names only the first mask, which together with the folder tells the rows
        // apart.
        EXPECT_EQ(passes_directory_test(m, c.dir), c.passes)
            << (c.args.empty() ? std::string("none") : c.args[0]) << " " << c.dir;
    }
}

}  // namespace
