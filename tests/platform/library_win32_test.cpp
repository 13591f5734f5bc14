// The Windows side of platform/library.h and platform/command_line.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/library.h"

TEST(PlatformLibraryWin32, LoadsASystemLibraryAndFindsItsSymbols) {
    void* k = library_load("kernel32.dll");
    ASSERT_NE(k, nullptr);
    EXPECT_NE(library_symbol(k, "GetTickCount64"), nullptr);
    EXPECT_EQ(library_symbol(k, "no_such_symbol_in_kernel32"), nullptr);
    EXPECT_EQ(library_load("vorel-no-such-library.dll"), nullptr);
}

// The arguments come from the system's own (UTF-16) command line, not from
// the runtime's argv, which has passed them through the ANSI code page.
TEST(PlatformCommandLineWin32, ArgumentsAreTheSystemsCommandLine) {
    char a0[] = "not-the-program", a1[] = "not-an-argument";
    char* argv[] = {a0, a1, nullptr};
    const std::vector<std::string> args = command_line_arguments(2, argv);
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("vorel_tests"), std::string::npos) << args[0];
    for (const std::string& a : args) EXPECT_NE(a, "not-an-argument");
}
