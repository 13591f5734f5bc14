// The completions as a user meets them: an interactive bash or zsh in a tmux
// pane, a line typed and a Tab pressed, and the line as the shell then shows
// it. Only a real line editor shows what the completion function cannot:
// whether readline closes an open quote, and what zsh makes of the replies.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "docs/doc_run.h"
#include "options/option_table.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;

// Quoted for the shell that runs the tmux command line.
std::string single_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A shell at its prompt "$ " in a pane, in a folder with a few files.
class ShellPane {
public:
    // `start` is the command that starts the interactive shell, `rc` the
    // commands it runs first (completion set-up); the prompt is set after.
    ShellPane(const std::string& start, const std::string& rc) {
        fs::create_directories(dir.file("sub"));
        fs::create_directories(dir.file("empty"));
        for (const char* name : {"alpha.txt", "beta.log", "sub/inner.txt", "sub/other.txt"})
            std::ofstream(dir.file(name)) << "x\n";
        // The start-up file, as bash's --rcfile "$RC" and as zsh's
        // "$ZDOTDIR/.zshrc".
        fs::create_directories(dir.file("rc"));
        std::ofstream(dir.file("rc/.zshrc")) << rc << "\nPS1='$ '\ncd " << single_quoted(dir.path)
                                             << "\n";
        pane = std::make_unique<TmuxSession>("RC=" + single_quoted(dir.file("rc/.zshrc")) +
                                                 "\nZDOTDIR=" + single_quoted(dir.file("rc")) +
                                                 "\nexport ZDOTDIR\n" + start,
                                             120, 100);
        ready = pane->started() && settle([](const std::vector<std::string>& rows) {
                    return !rows.empty() && rows.back() == "$";
                });
    }

    // Types `text`, presses Tab and returns the screen once it shows what
    // `done` waits for, or once it has not changed for a second and a half
    // (the machine may be busy: zsh loads its completion system on demand).
    std::vector<std::string> complete(
        const std::string& text,
        const std::function<bool(const std::vector<std::string>&)>& done = nullptr) {
        pane->send_keys("C-c");
        pane->send_keys("C-l");
        settle([](const std::vector<std::string>& rows) {
            return rows.size() == 1 && rows[0] == "$";
        });
        pane->send_keys("-l " + single_quoted(text));
        pane->send_keys("Tab");
        std::vector<std::string> rows;
        int unchanged = 0;
        settle([&](const std::vector<std::string>& now) {
            unchanged = now == rows ? unchanged + 1 : 0;
            rows = now;
            return done ? done(now) : unchanged >= 15;
        });
        return rows;
    }

    // The prompt line after a Tab: the last row that starts with "$ ".
    std::string line_after_tab(const std::string& text) {
        std::vector<std::string> rows = complete(text);
        for (auto r = rows.rbegin(); r != rows.rend(); ++r)
            if (r->rfind("$ ", 0) == 0) return r->substr(2);
        return "";
    }

    TempDir dir;
    std::unique_ptr<TmuxSession> pane;
    bool ready = false;

private:
    // Polls the screen until `done` holds for its rows (without trailing
    // empty rows), up to thirty seconds.
    template <class Done>
    bool settle(Done done) {
        for (int i = 0; i < 300; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::vector<std::string> rows = pane->screen();
            while (!rows.empty() && rows.back().empty()) rows.pop_back();
            if (done(rows)) return true;
        }
        return false;
    }
};

std::string source_completion(const char* name) {
    return (docs::source_dir() / "completion" / name).string();
}

struct LineCase {
    const char* typed;
    const char* shown;  // the line after the Tab
};

// Readline closes the quote behind a single reply that is no folder of its
// own; the replies start with the option letters, so a lone folder got its
// quote closed and the pattern could not go on.
TEST(DocsCompletionShell, BashLeavesTheQuoteOpenBehindAFolder) {
    if (!docs::have_tool("tmux")) GTEST_SKIP() << "tmux is missing";
    ShellPane shell("exec bash --noprofile --rcfile \"$RC\" -i",
                    ". " + single_quoted(source_completion("vorel.bash")));
    ASSERT_TRUE(shell.ready) << "no bash prompt";
    const LineCase cases[] = {
        {"vorel '-Fsu", "vorel '-Fsub/"},
        {"vorel \"-Fsu", "vorel \"-Fsub/"},
        {"vorel '-fsu", "vorel '-fsub/"},
        {"vorel '-ai5<su", "vorel '-ai5<sub/"},
        {"vorel '-Fem", "vorel '-Fempty/"},
        {"vorel -Fsu", "vorel -Fsub/"},
        // A file ends the value: there the quote is closed.
        {"vorel '-fal", "vorel '-falpha.txt'"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(shell.line_after_tab(c.typed), c.shown) << c.typed;
}

// The letters that vorel.bash offers, from its gloss list.
std::set<char> bash_gloss_letters() {
    std::set<char> letters;
    std::ifstream f(source_completion("vorel.bash"));
    std::string line;
    std::regex gloss("^    '-(.)");
    std::smatch m;
    while (std::getline(f, line))
        if (std::regex_search(line, m, gloss)) letters.insert(m[1].str()[0]);
    return letters;
}

class ZshCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!docs::have_tool("tmux") || !docs::have_tool("zsh"))
            GTEST_SKIP() << "tmux or zsh is missing";
        shell = std::make_unique<ShellPane>(
            "exec zsh -o no_global_rcs -i",
            "fpath=(" + single_quoted((docs::source_dir() / "completion").string()) +
                " $fpath)\nautoload -Uz compinit\ncompinit -u -D");
        ASSERT_TRUE(shell->ready) << "no zsh prompt";
    }
    std::unique_ptr<ShellPane> shell;
};

TEST_F(ZshCompletion, OffersTheLettersOfTheBashCompletion) {
    std::set<char> bash = bash_gloss_letters();
    std::string all_letters = std::string(flag_letters) + number_letters + string_letters + "@";
    ASSERT_EQ(bash, std::set<char>(all_letters.begin(), all_letters.end()));
    // On an empty word zsh first inserts the common start "-"; the next
    // Tab lists (see FileNamesBehindFileLetters).
    for (const char* typed : {"vorel -", "vorel -x7 -"}) {
        std::set<char> offered;
        std::regex entry("^-(.)  +-- \\S");
        std::smatch m;
        auto listed = [](const std::vector<std::string>& rows) { return rows.size() > 60; };
        for (const std::string& row : shell->complete(typed, listed))
            if (std::regex_search(row, m, entry)) offered.insert(m[1].str()[0]);
        EXPECT_EQ(offered, bash) << typed;
    }
}

TEST_F(ZshCompletion, FileNamesBehindFileLetters) {
    const LineCase cases[] = {
        {"vorel -x7 ", "vorel -x7 -"},
        {"vorel -fal", "vorel -falpha.txt"},
        {"vorel -ai5fal", "vorel -ai5falpha.txt"},
        {"vorel -x7 -ube", "vorel -x7 -ubeta.log"},
        {"vorel '-Fsu", "vorel '-Fsub/"},
        {"vorel -fsub/in", "vorel -fsub/inner.txt"},
        // Values of other letters are free text, not files.
        {"vorel -gal", "vorel -gal"},
        // After a plain string or an option string with "@" the rest are
        // plain strings.
        {"vorel alpha -fal", "vorel alpha -fal"},
        {"vorel -a@ -fal", "vorel -a@ -fal"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(shell->line_after_tab(c.typed), c.shown) << c.typed;
}

}  // namespace
