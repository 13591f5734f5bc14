#include "io/error_message.h"

#include <gtest/gtest.h>

#include <string>

TEST(ErrorMessage, NameAndReasonInTheOneForm) {
    char buf[128];
    const std::size_t n = format_error_message(buf, sizeof buf, "a.txt", "Permission denied");
    EXPECT_EQ(std::string(buf, n), "vorel: a.txt: Permission denied\n");
}

// A name longer than the buffer gives way: the reason and the line end are
// what a reader needs to tell what happened.
TEST(ErrorMessage, LongNameIsCutNotTheReason) {
    char buf[80];
    const std::string name(300, 'n');
    const std::size_t n = format_error_message(buf, sizeof buf, name.c_str(), "No space left on device");
    const std::string msg(buf, n);
    EXPECT_EQ(n, sizeof buf);
    EXPECT_EQ(msg.substr(0, 8), "vorel: n");
    EXPECT_EQ(msg.substr(msg.size() - 26), ": No space left on device\n");
}
