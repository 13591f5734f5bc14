// End to end: the order of headers (error stream) and lines (standard
// output). Output to two different regular files may leave in large blocks,
// but wherever the two streams meet (one file, one pipe) every header still
// comes right before the lines of its input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/run_vorel.h"

namespace {

int shell(const std::string& dir, const std::string& command) {
    const std::string line = "cd '" + dir + "' && VOREL='" VOREL_BINARY "' && " + command;
    return std::system(line.c_str());
}

TEST(StreamOrder, HeadersMeetLinesInWriteOrder) {
    TempDir dir;
    dir.write("a.txt", "a1\na2\n");
    dir.write("b.txt", "b1\n");
    dir.write("c.txt", "c1\nc2\nc3\n");
    const std::string run = "\"$VOREL\" '-F*.txt'";
    ASSERT_EQ(shell(dir.path, run + " > both.out 2>&1 < /dev/null"), 0);
    ASSERT_EQ(shell(dir.path, run + " 2>&1 < /dev/null | cat > piped.out"), 0);
    ASSERT_EQ(shell(dir.path, run + " > lines.out 2> headers.out < /dev/null"), 0);

    const std::string both = dir.read("both.out");
    EXPECT_EQ(both, dir.read("piped.out"));
    EXPECT_LT(both.find("A.TXT"), both.find("a1"));
    EXPECT_LT(both.find("a2"), both.find("B.TXT"));
    EXPECT_LT(both.find("B.TXT"), both.find("b1"));
    EXPECT_LT(both.find("b1"), both.find("C.TXT"));
    EXPECT_LT(both.find("C.TXT"), both.find("c1"));
    EXPECT_EQ(dir.read("lines.out"), "a1\na2\nb1\nc1\nc2\nc3\n");
    const std::string headers = dir.read("headers.out");
    EXPECT_NE(headers.find("INPUT [3]: C.TXT"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("a1"), std::string::npos);
}

}  // namespace
