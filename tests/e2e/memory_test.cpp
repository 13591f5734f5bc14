// Running out of memory ends the program in one defined way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "support/run_vorel.h"

namespace {
TEST(LackOfMemory, EndsWithTheMessageAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#else
    // A line of 29779 'a' (the widest line) with every 'a' replaced by 4000
    // characters needs about 119 MB; the address space is limited to 100 MB.
    TempDir dir;
    dir.write("long", std::string(29779, 'a') + "\n");
    std::string command = "ulimit -v 100000; exec " + std::string(VOREL_BINARY) + " -j19 -qa -r" +
                          std::string(4000, 'b') + " -f" + dir.file("long") + " > /dev/null 2> " +
                          dir.file("err") + " < /dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(dir.read("err"), "\nLack of memory.");
#endif
}
}  // namespace
