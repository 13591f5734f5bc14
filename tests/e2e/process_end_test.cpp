// Every end of the process runs the same clean-up: on a normal end, a break
// and a fatal error alike the written output is flushed, the terminal gets
// its own mode back and the stored image of the program's own environment
// block is removed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/args.h"
#include "support/bounded_run.h"
#include "support/run_vorel.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;

// A first run that changes the program's own block (it deletes a variable:
// the block has no room to grow), so that its image is stored for the runs
// after it.
const std::string own_variable = "VOREL_END_T=abc";
const std::vector<std::string> own_block_changed = {"-=1", "-:VOREL_END_T=", "-;"};

bool state_folder_empty(const TempDir& dir) {
    std::error_code ec;
    return !fs::exists(dir.file("vorel"), ec) || fs::is_empty(dir.file("vorel"), ec);
}

struct EndCase {
    const char* name;
    std::vector<std::string> args;  // {dir} stands for the test's folder
    bool to_full_device;            // standard output on /dev/full
    long address_limit_kb;
    int status;
    std::string out;
    std::string err;
};

class EveryEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(EveryEnd, FlushesAndRemovesTheOwnEnvironmentImage) {
#if defined(__SANITIZE_ADDRESS__)
    if (GetParam().address_limit_kb != 0)
        GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#endif
    const EndCase& c = GetParam();
    TempDir dir;
    dir.write("long", std::string(29779, 'a') + "\n");
    std::vector<std::string> args;
    for (std::string a : c.args) {
        if (std::size_t at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir.path);
        args.push_back(a);
    }
    BoundedOptions opt;
    opt.stdout_path = c.to_full_device ? "/dev/full" : dir.file("out");
    opt.address_limit_kb = c.address_limit_kb;
    opt.env = {"XDG_RUNTIME_DIR=" + dir.path, own_variable};
    BoundedResult r = run_bounded(args, opt);
    ASSERT_FALSE(r.signaled) << "ended by signal " << r.status - 128;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (!c.to_full_device) {
        EXPECT_EQ(dir.read("out"), c.out);
    }
    EXPECT_TRUE(state_folder_empty(dir));
}

const EndCase end_cases[] = {
    {"normal", with(own_block_changed, {"-:done"}), false, 0, 0, "done", ""},
    {"write_error", with(own_block_changed, {"-:done"}), true, 0, 1, "",
     "vorel: standard output: No space left on device\n"},
    // About 119 MB for the replaced line under a 100 MB address space.
    {"lack_of_memory",
     with(own_block_changed, {"-:done", "-;", "-j19", "-qa", "-r" + std::string(4000, 'b'),
                              "-f{dir}/long"}),
     false, 100000, 1, "done", "\nLack of memory."},
};

INSTANTIATE_TEST_SUITE_P(Ends, EveryEnd, ::testing::ValuesIn(end_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The five -& values before the screen slots; the fifth is the break code.
const std::vector<std::string> break_code_7 = {"-&0", "-&0", "-&0", "-&0", "-&7"};

TEST(BreakEnd, RemovesTheOwnEnvironmentImageAndGivesTheTerminalBack) {
    TempDir dir;
    PtyOptions opt;
    opt.env = {"XDG_RUNTIME_DIR=" + dir.path, own_variable};
    PtySession s(with(own_block_changed, with(break_code_7, {"-$abc", "-c0"})), opt);
    ASSERT_TRUE(s.wait_for_keyboard());
    EXPECT_FALSE(state_folder_empty(dir));  // the first run stored the image
    s.signal(SIGINT);
    EXPECT_EQ(s.finish(), 7);
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
    EXPECT_TRUE(state_folder_empty(dir));
}

// The wrong key's bell cannot be written: the program ends fatally while the
// terminal is in raw mode for the key read.
TEST(FatalEnd, WhileKeysAreReadGivesTheTerminalBack) {
    PtyOptions opt;
    opt.stdout_path = "/dev/full";
    PtySession s({"-$abc", "-c0"}, opt);
    ASSERT_TRUE(s.wait_for_keyboard());
    s.type("x");
    EXPECT_EQ(s.finish(), 1);
    EXPECT_EQ(s.output, "vorel: standard output: No space left on device\r\n");
    EXPECT_TRUE(same_mode(s.initial_mode, s.mode()));
}

}  // namespace
