// Faults that fuzzing found, each kept as the input that showed it, run
// through the same functions that failed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "env/env_block.h"
#include "stages/letters.h"
#include "stages/words.h"
#include "support/stage_run.h"

namespace {
// A range repeated from 1 (-l1 -L1 -l1 -L4: [1,1] [1,4]) left a gap whose
// last position computed to -1, read as "no end": everything after the
// first character was cut. Repeating a range must cut what the range alone
// cuts.
TEST(FuzzFindings, RepeatedRangeFromOneCutsNoOpenGap) {
    struct Case {
        std::vector<std::string> repeated, alone;
    };
    const Case cases[] = {
        {{"-l1", "-L1", "-l1", "-L4"}, {"-l1", "-L4"}},
        {{"-s1", "-S1", "-s1", "-S4"}, {"-s1", "-S4"}},
        {{"-l2", "-L2", "-l2", "-L5"}, {"-l2", "-L5"}},
        // The input of the fuzz run, reduced to its ranges: [1,1] [1,4] [5,-].
        {{"-Ll1", "-L-", "-Llzzzzzzzzzz-l1", "-l5l3", "-L1", "-L4l3"}, {"-l1"}},
    };
    const std::string line = "a b c d e f g h i j\n";
    for (const Case& c : cases) {
        EXPECT_EQ(run_stage<LettersStage>(c.repeated, line).line, run_stage<LettersStage>(c.alone, line).line)
            << *c.repeated.begin();
        EXPECT_EQ(run_stage<WordsStage>(c.repeated, line).line, run_stage<WordsStage>(c.alone, line).line)
            << *c.repeated.begin();
    }
}

// A show command (=NAME) whose name held a zero byte matched an entry across
// its end ("A" then "2" then ...), and the value's length came out negative:
// a read far past the block. The command ends at its zero byte, as every
// string does.
TEST(FuzzFindings, EnvCommandEndsAtZeroByte) {
    using namespace std::string_view_literals;
    // The block and the commands of the fuzz input, unchanged.
    const std::string image("A\0" "2\0" "\2\2\2\2\2\2\2=\0\0\0A"sv);
    const std::string_view commands[] = {
        "A="sv,
        "=A\0" "2\0" "\2\2\2\2\2\2\2=\0\0\0A="sv,
        "="sv,
        ""sv,
    };
    int fd = memfd_create("env-out", 0);
    ASSERT_GE(fd, 0);
    char buf[256];
    OutStream out{fd, false, buf, 0, sizeof buf};
    EnvBlock block;
    block.image = image;
    block.capacity = image.size();
    block.is_root = true;
    for (std::string_view c : commands) {
        EXPECT_EQ(env_command(out, block, c, true), -1) << c.size();
        EXPECT_EQ(block.image.size(), image.size());
    }
    out_flush(out);
    // Only the listing of "=" was written: the entries up to the list end.
    char got[256];
    ssize_t n = pread(fd, got, sizeof got, 0);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "A\n2\n\2\2\2\2\2\2\2=\n");
    close(fd);
}

}  // namespace
