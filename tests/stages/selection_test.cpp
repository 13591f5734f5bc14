// Grip and non-grip tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/grip.h"
#include "stages/nongrip.h"

namespace {

TEST(GripTest, AnyOrAllStrings) {
    const std::vector<std::string> both = {"foo", "bar"};
    EXPECT_TRUE(grip_test("xfooy", {"foo"}, 1, false));
    EXPECT_FALSE(grip_test("FOO", {"foo"}, 1, false));
    EXPECT_TRUE(grip_test("FOO", {"foo"}, 3, false));
    EXPECT_TRUE(grip_test("only bar", both, 1, false));
    EXPECT_FALSE(grip_test("only bar", both, 1, true));
    EXPECT_TRUE(grip_test("bar and foo", both, 1, true));
    EXPECT_FALSE(grip_test("nothing", both, 1, false));
}

TEST(GripTest, EmptyStringsAndLines) {
    EXPECT_TRUE(grip_test("x", {""}, 1, false));
    EXPECT_FALSE(grip_test("x", {""}, 0, false));
    EXPECT_FALSE(grip_test("", {""}, 1, false));  // an empty line is never gripped
    EXPECT_TRUE(grip_test("\n", {""}, 1, false));  // a lone newline is not empty
    EXPECT_FALSE(grip_test("x", {}, 1, false));
}

TEST(NonGripTest, AnyOrAllStrings) {
    const std::vector<std::string> ab = {"a", "b"};
    EXPECT_TRUE(nongrip_test("xa", ab, false, false));
    EXPECT_FALSE(nongrip_test("xa", ab, true, false));
    EXPECT_TRUE(nongrip_test("ba", ab, true, false));
    EXPECT_FALSE(nongrip_test("tmp", {"TMP"}, false, false));
    EXPECT_TRUE(nongrip_test("tmp", {"TMP"}, false, true));
    EXPECT_FALSE(nongrip_test("x", {""}, false, false));  // an empty string is never found
    EXPECT_FALSE(nongrip_test("", {"a"}, false, false));
    EXPECT_FALSE(nongrip_test("", {"a"}, true, false));
}

}  // namespace
