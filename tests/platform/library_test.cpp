// The POSIX side of platform/library.h and platform/command_line.h.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/library.h"

TEST(PlatformLibrary, LoadsALibraryAndFindsItsSymbols) {
    // The library is asked for by its versioned file name; a null handle ends the test, since
    // every call after it needs one.
    void* m = library_load("libm.so.6");
    ASSERT_NE(m, nullptr);
    using Fn = double (*)(double);
    // The untyped address is cast to cbrt's own signature before it is called; 27 has an exact
    // cube root, 3.
    const auto cbrt_fn = reinterpret_cast<Fn>(library_symbol(m, "cbrt"));
    ASSERT_NE(cbrt_fn, nullptr);
    EXPECT_DOUBLE_EQ(cbrt_fn(27.0), 3.0);
    EXPECT_EQ(library_symbol(m, "no_such_symbol_in_libm"), nullptr);
    EXPECT_EQ(library_load("libvorel-no-such-library.so.9"), nullptr);
}

// The bytes as given, argument 0 first, empty ones kept.
TEST(PlatformCommandLine, ArgumentsAreTheBytesGiven) {
    // a1 holds a lone 0xE9 byte, which is not UTF-8, before a valid UTF-8 sequence; both reach the
    // list unchanged.
    char a0[] = "vorel", a1[] = "-g\xe9t\xc3\xa9", a2[] = "", a3[] = "-fa b";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    EXPECT_EQ(command_line_arguments(4, argv),
              (std::vector<std::string>{"vorel", "-g\xe9t\xc3\xa9", "", "-fa b"}));
    // The count decides, not the null that closes argv: 0 gives an empty list although argv holds
    // four arguments.
    EXPECT_TRUE(command_line_arguments(0, argv).empty());
}
