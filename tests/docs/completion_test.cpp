// The bash completion: it parses, registers itself for vorel, offers file
// names behind exactly the letters that take a file, offers every option
// letter with a gloss, and stops where the option strings end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "docs/doc_run.h"
#include "options/option_table.h"

namespace {

namespace fs = std::filesystem;

std::string completion_path() {
    return (docs::source_dir() / "completion" / "vorel.bash").string();
}

// Runs the completion function on the command line `line` (cursor at its
// end) in `cwd` and returns the replies, one per line.
std::vector<std::string> complete(const std::string& line, const std::string& cwd) {
    const std::string script =
        "source \"$1\" || exit 9\n"
        "COMP_LINE=$2; COMP_POINT=${#2}\n"
        "_vorel vorel\n"
        "for r in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$r\"; done\n";
    docs::CommandResult r = docs::run_command(
        {"bash", "--norc", "--noprofile", "-c", script, "bash", completion_path(), line},
        {"PATH=/usr/bin:/bin", "LC_ALL=C"}, cwd);
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<std::string> replies = docs::split_lines(r.out);
    std::sort(replies.begin(), replies.end());
    return replies;
}

TEST(DocsCompletion, ParsesAndRegistersForVorel) {
    docs::CommandResult r = docs::run_tool({"bash", "-n", completion_path()});
    EXPECT_EQ(r.status, 0) << r.out;
    r = docs::run_tool({"bash", "--norc", "-c", "source \"$0\" && complete -p vorel",
                        completion_path()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "complete -F _vorel vorel\n");
}

struct FileCase {
    const char* line;
    std::vector<std::string> replies;
};

TEST(DocsCompletion, FileNamesBehindFileLetters) {
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    for (const char* name : {"alpha.txt", "beta.log", "sub/inner.txt"})
        std::ofstream(dir.file(name)) << "x\n";

    const FileCase cases[] = {
        {"vorel -fal", {"-falpha.txt"}},
        {"vorel -F", {"-Falpha.txt", "-Fbeta.log", "-Fsub/"}},
        {"vorel -^b", {"-^beta.log"}},
        {"vorel -ua", {"-ualpha.txt"}},
        {"vorel -Ub", {"-Ubeta.log"}},
        {"vorel '-<al", {"-<alpha.txt"}},
        // Unquoted, readline replaces only what follows the "<".
        {"vorel -<al", {"alpha.txt"}},
        {"vorel -fsub/", {"-fsub/inner.txt"}},
        // Letters in front of the file letter stay.
        {"vorel -ai5fal", {"-ai5falpha.txt"}},
        {"vorel -=2 '-b# ' -fb", {"-fbeta.log"}},
        // Values of other letters are free text, not files.
        {"vorel -gal", {}},
        {"vorel -*al", {}},
        {"vorel -i5", {}},
        // After a plain string or an option string with "@" the rest are
        // plain strings.
        {"vorel alpha -fal", {}},
        {"vorel -a@ -fal", {}},
    };
    for (const FileCase& c : cases)
        EXPECT_EQ(complete(c.line, dir.path), c.replies) << c.line;
}

TEST(DocsCompletion, EveryOptionLetterWithAGloss) {
    TempDir dir;
    for (const char* line : {"vorel -", "vorel -x7 "}) {
        std::vector<std::string> replies = complete(line, dir.path);
        std::set<char> offered;
        for (const std::string& r : replies) {
            ASSERT_GE(r.size(), 6u) << r;
            EXPECT_EQ(r[0], '-') << r;
            // "-X" then its value kind, then a gloss of at least one word.
            EXPECT_NE(r.find_first_not_of(' ', 4), std::string::npos) << r;
            offered.insert(r[1]);
        }
        std::string letters = std::string(flag_letters) + number_letters + string_letters + "@";
        for (char letter : letters) EXPECT_TRUE(offered.count(letter)) << line << " -" << letter;
    }
}

}  // namespace
