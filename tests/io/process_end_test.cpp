// The process's one end: every way out runs the registered clean-up actions
// once each, in the fixed step order whatever the order of registration, and
// then ends with the status of that way out. Each case runs in a fresh
// process (a death test that starts the test program again), so the actions
// of one case, and of the rest of the test program, do not meet.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "io/process_end.h"

namespace {

void say(const char* text) {
    ssize_t ignored = ::write(2, text, std::strlen(text));
    (void)ignored;
}

void speaker() { say("speaker "); }
void terminal() { say("terminal "); }
void flush() { say("flush "); }
void flush_again() { say("flush2 "); }
void env_image() { say("env "); }
// A flush whose write fails ends the process fatally from inside the list.
void failing_flush() {
    say("flush-fails ");
    static const char message[] = "\nvorel: standard output: failed";
    fail_with_message(message, sizeof message - 1);
}

void abrupt() { say("abrupt "); }
// A second break while the clean-up writes out the streams.
void flush_meets_second_break() {
    say("flush ");
    end_at_once();
}

// Registered backwards, and the flush twice: the order comes from the steps.
void register_all(EndAction flush_action = flush) {
    on_process_end(EndStep::RemoveOwnEnvImage, env_image);
    on_process_end(EndStep::FlushStreams, flush_action);
    on_process_end(EndStep::FlushStreams, flush_action);
    on_process_end(EndStep::RestoreTerminal, terminal);
    on_process_end(EndStep::SilenceSpeaker, speaker);
}

class ProcessEnd : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProcessEnd, NormalEndRunsEveryStepInOrder) {
    EXPECT_EXIT(
        {
            register_all();
            end_process(3);
        },
        ::testing::ExitedWithCode(3), "^speaker terminal flush env $");
}

TEST_F(ProcessEnd, BreakInsideAWriteLeavesOnlyTheFlushOut) {
    EXPECT_EXIT(
        {
            register_all();
            end_process(42, false);
        },
        ::testing::ExitedWithCode(42), "^speaker terminal env $");
}

TEST_F(ProcessEnd, FatalEndRunsTheStepsThenWritesItsMessage) {
    EXPECT_EXIT(
        {
            register_all();
            static const char message[] = "\nLine too long.";
            fail_with_message(message, sizeof message - 1);
        },
        ::testing::ExitedWithCode(1), "^speaker terminal flush env \nLine too long\\.$");
}

TEST_F(ProcessEnd, LackOfMemoryIsAFatalEnd) {
    EXPECT_EXIT(
        {
            register_all();
            fail_lack_of_memory();
        },
        ::testing::ExitedWithCode(1), "^speaker terminal flush env \nLack of memory\\.$");
}

// A program that returns from main, or calls exit, without end_process.
TEST_F(ProcessEnd, AnExitThatBypassesTheEndStillRunsTheSteps) {
    EXPECT_EXIT(
        {
            register_all();
            std::exit(5);
        },
        ::testing::ExitedWithCode(5), "^speaker terminal flush env $");
}

TEST_F(ProcessEnd, AFatalStopInsideAStepLetsTheLaterStepsRunOnce) {
    for (bool fatal_first : {false, true}) {
        EXPECT_EXIT(
            {
                register_all(failing_flush);
                if (fatal_first) fail_lack_of_memory();
                end_process(0);
            },
            ::testing::ExitedWithCode(1),
            "^speaker terminal flush-fails env \nvorel: standard output: failed$")
            << fatal_first;
    }
}

TEST_F(ProcessEnd, ActionsOfOneStepRunInRegistrationOrder) {
    EXPECT_EXIT(
        {
            on_process_end(EndStep::FlushStreams, flush_again);
            register_all();
            end_process(0);
        },
        ::testing::ExitedWithCode(0), "^speaker terminal flush2 flush env $");
}

// After a signal the steps run quietly: a fatal stop inside one (a flush
// whose reader went away) writes no message, and the end stays the one
// the signal asked for: an exit status, or that signal.
TEST_F(ProcessEnd, AfterASignalAFatalStopInsideAStepKeepsTheEnd) {
    EXPECT_EXIT(
        {
            register_all(failing_flush);
            end_after_signal(7, 0, true);
        },
        ::testing::ExitedWithCode(7), "^speaker terminal flush-fails env $");
    EXPECT_EXIT(
        {
            register_all(failing_flush);
            end_after_signal(0, SIGINT, true);
        },
        ::testing::KilledBySignal(SIGINT), "^speaker terminal flush-fails env $");
}

TEST_F(ProcessEnd, AfterASignalTheFlushCanBeLeftOut) {
    EXPECT_EXIT(
        {
            register_all();
            end_after_signal(0, SIGQUIT, false);
        },
        ::testing::KilledBySignal(SIGQUIT), "^speaker terminal env $");
}

// A second signal during the clean-up ends the process at once, as the
// clean-up was to end it, after only the abrupt actions; outside such a
// clean-up it does nothing.
TEST_F(ProcessEnd, EndAtOnceCutsTheCleanUpShort) {
    EXPECT_EXIT(
        {
            on_abrupt_end(abrupt);
            register_all(flush_meets_second_break);
            end_after_signal(7, 0, true);
        },
        ::testing::ExitedWithCode(7), "^speaker terminal flush abrupt $");
    EXPECT_EXIT(
        {
            on_abrupt_end(abrupt);
            register_all(flush_meets_second_break);
            end_after_signal(0, SIGTERM, true);
        },
        ::testing::KilledBySignal(SIGTERM), "^speaker terminal flush abrupt $");
    EXPECT_EXIT(
        {
            on_abrupt_end(abrupt);
            register_all(flush_meets_second_break);
            end_process(3);
        },
        ::testing::ExitedWithCode(3), "^speaker terminal flush env $");
}

TEST_F(ProcessEnd, OnlyAFatalEndSaysItIsFatal) {
    EXPECT_EXIT(
        {
            on_process_end(EndStep::FlushStreams, [] { say(ending_fatally() ? "fatal " : "calm "); });
            end_process(0);
        },
        ::testing::ExitedWithCode(0), "^calm $");
    EXPECT_EXIT(
        {
            on_process_end(EndStep::FlushStreams, [] { say(ending_fatally() ? "fatal " : "calm "); });
            fail_with_message(nullptr, 0);
        },
        ::testing::ExitedWithCode(1), "^fatal $");
}

}  // namespace
