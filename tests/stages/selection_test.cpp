// Grip and non-grip tests.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "stages/grip.h"
#include "stages/nongrip.h"
#include "support/nongrip_reference.h"
#include "support/stage_run.h"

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

// The stage drops the lines that are to be deleted.
TEST(NonGripTest, AnyOrAllStrings) {
    const struct {
        std::vector<std::string> options;
        const char* line;
        bool deleted;
    } cases[] = {
        {{"-~a", "-~b"}, "xa", true},
        {{"-~a", "-~b", "-J2"}, "xa", false},
        {{"-~a", "-~b", "-J2"}, "ba", true},
        {{"-~TMP"}, "tmp", false},
        {{"-~TMP", "-C1"}, "tmp", true},
        {{"-~"}, "x", false},  // an empty string is never found
        {{"-~a"}, "", false},
        {{"-~a", "-J2"}, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_stage<NonGripStage>(c.options, c.line).pass == Pass::Drop, c.deleted)
            << c.line << " " << ::testing::PrintToString(c.options);
}

// The stages answer through the run's compiled matcher where the mode
// allows it; their verdicts must be those of comparing each string in turn,
// for every compare mode, in any-mode and all-mode, whatever the number of
// strings (one, a few, more than the string-set library takes), with the
// same state kept over many lines as in a run.
std::string random_text(std::mt19937& rng, std::size_t most) {
    // Letters in both cases, a byte above 127 (never folded), blanks, CR,
    // NUL, Ctrl-Z and the newline: the bytes whose handling differs.
    static const char bytes[] = {'a', 'A', 'b', 'B', 'z', '\xe1', '\xc1', ' ', '\t', '\r', '\0', '\x1a', '\n', '*'};
    std::string s(rng() % (most + 1), ' ');
    for (char& c : s) c = bytes[rng() % sizeof bytes];
    return s;
}

std::vector<std::string> random_strings(std::mt19937& rng, std::size_t count) {
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < count; ++i) strings.push_back(random_text(rng, 4));
    return strings;
}

std::string show(const std::vector<std::string>& strings) {
    std::string out = "strings:";
    for (const std::string& s : strings) out += " [" + s + "]";
    return out;
}

std::string show_line(std::string_view line) { return " line: [" + std::string(line) + "]"; }

// Runs the stage over 60 random lines with one state, as a run does, and
// compares each verdict with `expected` for the line.
template <typename Stage, typename Expected>
void expect_per_line(std::mt19937& rng, const typename Stage::Settings& s, typename Stage::State& st,
                     Pass verdict_if_true, Expected expected, const std::string& what) {
    for (int k = 0; k < 60; ++k) {
        const std::string text = random_text(rng, 24);
        Line line;
        line.reset(text);
        Events ev;
        ASSERT_EQ(Stage::run(s, st, line, ev) == verdict_if_true, expected(text)) << what << show_line(text);
    }
}

TEST(GripStage, AsEachStringInTurn) {
    std::mt19937 rng(19);
    for (const std::size_t count : {1u, 2u, 5u, 40u}) {
        for (int round = 0; round < 12; ++round) {
            const std::vector<std::string> strings = random_strings(rng, count);
            for (const CompareMode mode : {0, 1, 2, 3, 5, 11, 13, 15, -1}) {
                for (const bool all : {false, true}) {
                    GripSettings s;
                    s.strings = strings;
                    s.active = true;
                    s.mode = mode;
                    s.all_required = all;
                    GripState st;
                    expect_per_line<GripStage>(
                        rng, s, st, Pass::Keep,
                        [&](const std::string& text) { return grip_test(text, strings, mode, all); },
                        "mode " + std::to_string(mode) + (all ? " all " : " any ") + show(strings));
                    EXPECT_EQ(grip_matcher(s, st) != nullptr, mode == 1 || mode == 3) << "mode " << mode;
                }
            }
        }
    }
}

TEST(NonGripStage, AsEachStringInTurn) {
    std::mt19937 rng(21);
    for (const std::size_t count : {1u, 2u, 5u, 40u}) {
        for (int round = 0; round < 20; ++round) {
            const std::vector<std::string> strings = random_strings(rng, count);
            for (const bool all : {false, true}) {
                for (const bool ignore_case : {false, true}) {
                    NonGripSettings s;
                    s.strings = strings;
                    s.active = true;
                    s.all_required = all;
                    s.ignore_case = ignore_case;
                    NonGripState st;
                    expect_per_line<NonGripStage>(
                        rng, s, st, Pass::Drop,
                        [&](const std::string& text) { return nongrip_each_string(text, strings, all, ignore_case); },
                        std::string(all ? "all " : "any ") + (ignore_case ? "no case " : "") + show(strings));
                }
            }
        }
    }
}

}  // namespace
