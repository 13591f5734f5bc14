// The two commands at the top of the README. The first is one line for a
// fresh Debian machine: it installs the build packages, configures, builds
// the program alone (not the tests, which take many minutes more) and runs
// it on an example whose output the README shows after it. The second is
// the test command, which installs what is missing and builds everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "docs/doc_run.h"

namespace {

namespace fs = std::filesystem;

struct Block {
    std::string fence;  // "sh", "text", ...
    std::string body;
};

// The fenced blocks of the README, in order.
std::vector<Block> readme_blocks() {
    std::vector<Block> blocks;
    std::vector<std::string> lines =
        docs::split_lines(docs::read_file(docs::source_dir() / "README.md"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("```", 0) != 0) continue;
        Block b{lines[i].substr(3), ""};
        for (++i; i < lines.size() && lines[i] != "```"; ++i) b.body += lines[i] + "\n";
        blocks.push_back(b);
    }
    return blocks;
}

std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The packages that scripts/test.sh installs when they are missing.
std::vector<std::string> test_script_packages() {
    for (const std::string& line :
         docs::split_lines(docs::read_file(docs::source_dir() / "scripts" / "test.sh")))
        if (line.rfind("packages=\"", 0) == 0 && line.back() == '"')
            return words(line.substr(10, line.size() - 11));
    return {};
}

TEST(DocsReadmeSetUp, FirstCommandBuildsTheProgramAloneAndRunsIt) {
    std::vector<Block> blocks = readme_blocks();
    ASSERT_GE(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].fence, "sh");
    const std::string& command = blocks[0].body;
    ASSERT_EQ(std::count(command.begin(), command.end(), '\n'), 1) << "not one line:\n" << command;
    std::vector<std::string> steps = split(command.substr(0, command.size() - 1), " && ");
    ASSERT_GE(steps.size(), 5u) << command;

    EXPECT_EQ(steps[0], "apt-get update");
    const std::string install = "apt-get install -y ";
    ASSERT_EQ(steps[1].rfind(install, 0), 0u) << steps[1];
    // The test command installs at least what the set-up command does.
    std::vector<std::string> tested = test_script_packages();
    ASSERT_FALSE(tested.empty()) << "no packages=\"...\" line in scripts/test.sh";
    for (const std::string& step : steps) {
        if (step.rfind("apt-get install", 0) != 0) continue;
        for (const std::string& p : words(step.substr(std::string("apt-get install").size())))
            EXPECT_TRUE(p.rfind('-', 0) == 0 ||
                        std::find(tested.begin(), tested.end(), p) != tested.end())
                << p << " is installed by the README's set-up but not by scripts/test.sh";
    }

    EXPECT_NE(std::find(steps.begin(), steps.end(), "cmake -S . -B build -G Ninja"), steps.end())
        << command;
    // The build step names the program as its target; a plain
    // `cmake --build build` would build the tests too.
    std::vector<std::string> builds;
    for (const std::string& s : steps)
        if (s.rfind("cmake --build", 0) == 0) builds.push_back(s);
    EXPECT_EQ(builds, std::vector<std::string>{"cmake --build build --target vorel"});

    // The last step runs the built program on an example; its output is the
    // text block that follows.
    const std::string& example = steps.back();
    const std::string built = "build/vorel ";
    std::size_t at = example.find(built);
    ASSERT_NE(at, std::string::npos) << "the last step does not run build/vorel: " << example;
    ASSERT_EQ(blocks[1].fence, "text") << "no output block after the set-up command";
    std::string runnable =
        example.substr(0, at) + "'" + std::string(VOREL_BINARY) + "' " + example.substr(at + built.size());
    TempDir scratch;
    docs::CommandResult r = docs::run_command(
        {"bash", "--norc", "--noprofile", "-c", runnable},
        docs::with_sanitizer_env({"PATH=/usr/local/bin:/usr/bin:/bin", "LC_ALL=C"}), scratch.path,
        std::chrono::seconds(30), docs::Stdin::IdleTerminal);
    ASSERT_FALSE(r.timed_out) << runnable;
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, blocks[1].body) << runnable;
}

TEST(DocsReadmeSetUp, SecondCommandIsTheTestScript) {
    std::vector<Block> blocks = readme_blocks();
    std::vector<Block> commands;
    for (const Block& b : blocks)
        if (b.fence == "sh") commands.push_back(b);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[1].body, "scripts/test.sh\n");
    struct stat st {};
    ASSERT_EQ(stat((docs::source_dir() / "scripts" / "test.sh").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "scripts/test.sh is not executable";
}

}  // namespace
