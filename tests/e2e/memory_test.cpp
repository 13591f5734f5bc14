// Running out of memory ends the program in one defined way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/bounded_run.h"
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
    BoundedOptions opt;
    opt.address_limit_kb = 100000;
    BoundedResult r =
        run_bounded({"-j19", "-qa", "-r" + std::string(4000, 'b'), "-f" + dir.file("long")}, opt);
    ASSERT_FALSE(r.signaled) << "ended by signal " << r.status - 128;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nLack of memory.");
#endif
}

// Under every address-space limit from the one where the program first loads
// to the one where the run succeeds, a run ends either with its full output
// or with exactly "\nLack of memory." and status 1: never a crash, and never
// a silent loss, as when the library ran out while listing a folder and the
// folder was taken for one that cannot be listed.
TEST(LackOfMemory, EveryLimitEndsCompleteOrWithTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#else
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "line " + std::to_string(i) + "\n";
    dir.write("in", lines);
    std::filesystem::create_directories(dir.file("tree/a/b"));
    for (int i = 0; i < 300; ++i) dir.write("tree/a/f" + std::to_string(i), std::to_string(i) + "\n");
    dir.write("tree/a/b/deep", "deep\n");
    const std::vector<std::vector<std::string>> commands = {
        {"-f" + dir.file("in")},
        {"-F" + dir.file("tree"), "-+0", "-X0"},
        {"-f" + dir.file("in"), "-qline", "-rLINE LINE", "-a", "-t1", "-g1", "-x7"},
        {"-F" + dir.file("tree/a/*"), "-X7", "-X0"},
    };
    constexpr long step_kb = 20;
    for (const std::vector<std::string>& args : commands) {
        BoundedOptions opt;
        opt.stdout_path = dir.file("want");
        BoundedResult want = run_bounded(args, opt);
        ASSERT_TRUE(want.err.empty()) << args[0];
        opt.stdout_path = dir.file("got");
        // Below some limit the dynamic loader fails before any of the program
        // runs: with status 127 and its own words, or even by a crash of its
        // own (glibc's TLS set-up does not check its allocation). The sweep
        // starts where the program itself first ends: with the message or
        // with its output.
        auto program_ran = [](const BoundedResult& r) {
            return !r.signaled && !(r.status == 127 &&
                                    (r.err.find("error while loading shared libraries") !=
                                         std::string::npos ||
                                     r.err.find("cannot allocate TLS data structures") !=
                                         std::string::npos ||
                                     r.err == "out of memory\n"));
        };
        long start = 2000;
        for (;; start += 10 * step_kb) {
            opt.address_limit_kb = start;
            ASSERT_LT(start, 64000);
            if (program_ran(run_bounded(args, opt))) break;
        }
        bool started = false;
        int successes = 0, lacks = 0;
        for (long limit = start - 10 * step_kb; limit < 64000 && successes < 5; limit += step_kb) {
            opt.address_limit_kb = limit;
            BoundedResult r = run_bounded(args, opt);
            ASSERT_FALSE(r.timed_out) << limit;
            if (!started && !program_ran(r)) continue;
            started = true;
            ASSERT_FALSE(r.signaled) << args[0] << " at " << limit << " KiB: signal " << r.status - 128;
            if (r.status == 1 && r.err == "\nLack of memory.") {
                ++lacks;
                continue;
            }
            EXPECT_EQ(r.status, want.status) << args[0] << " at " << limit << " KiB";
            ASSERT_TRUE(r.err.empty()) << args[0] << " at " << limit << " KiB: " << r.err.substr(0, 200);
            const std::string got = dir.read("got"), expected = dir.read("want");
            ASSERT_TRUE(got == expected) << args[0] << " at " << limit << " KiB: " << got.size()
                                         << " bytes instead of " << expected.size();
            ++successes;
        }
        EXPECT_EQ(successes, 5) << args[0];
        EXPECT_GT(lacks, 0) << args[0] << ": no limit ran out of memory";
    }
#endif
}

}  // namespace
