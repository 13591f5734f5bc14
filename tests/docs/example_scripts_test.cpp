// The scripts of examples/ do what their comments promise: each runs here as
// a user would run it, with the built vorel first in PATH (the settings
// loader from an install in a scratch prefix, where it finds the shell
// integration under the program's prefix).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "docs/doc_run.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;

// Path of a script in the examples folder of the source tree, run from there rather than from an
// install.
std::string example(const char* name) { return (docs::source_dir() / "examples" / name).string(); }

// run_command passes exactly this environment, so PATH must be given: the folder `bin` comes first
// so that its vorel shadows any installed one, and the entries in `more` go ahead of PATH, LC_ALL
// and the sanitizer settings.
std::vector<std::string> env_with_path(const std::string& bin, std::vector<std::string> more = {}) {
    more.push_back("PATH=" + bin + ":/usr/local/bin:/usr/bin:/bin");
    more.push_back("LC_ALL=C");
    return docs::with_sanitizer_env(more);
}

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// An old and a new log file in `dir`.
void make_logs(const TempDir& dir) {
    write(dir.file("old.log"), "old\n");
    write(dir.file("new.log"), "new\n");
    // Twenty days back puts old.log past the seven days that the script's question names, while
    // new.log keeps its fresh time and must survive every run.
    fs::last_write_time(dir.file("old.log"),
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 20));
}

TEST(DocsExampleScripts, KeyMenuTakesTheDefaultWithoutATerminal) {
    TempDir dir;
    make_logs(dir);
    // Standard input is /dev/null and the new session has no terminal, so no key can be read: the
    // expected line shows the default answer "N" printed behind the question.
    docs::CommandResult r =
        docs::run_command({"sh", example("key-menu.sh"), dir.path, "1"},
                          env_with_path(docs::binary_dir().string()), dir.path);
    EXPECT_EQ(r.out, "Delete the logs older than 7 days in " + dir.path + "? [y/N] N\nKept them.\n");
    EXPECT_TRUE(fs::exists(dir.file("old.log")));
}

TEST(DocsExampleScripts, KeyMenuCountsDownAndTakesAKey) {
    if (!docs::have_tool("tmux")) GTEST_SKIP() << "tmux is missing";
    TempDir dir;
    make_logs(dir);
    // The script runs in a 100 by 10 pane with the built vorel first in PATH; after it ends, its
    // exit status goes into the file "done", which the test waits for.
    TmuxSession t("PATH='" + docs::binary_dir().string() + "':$PATH\nsh '" +
                      example("key-menu.sh") + "' '" + dir.path + "' 8\necho \"status $?\" >done",
                  100, 10);
    ASSERT_TRUE(t.started());
    // The question, then the seconds left from 5 on.
    const std::regex counting("\\[y/N\\] .* ([1-5])$");
    bool counted = false;
    // Polls for up to fifteen seconds (150 times 100 ms) for a row that ends in a countdown digit
    // behind the question, so the key is pressed only once the script waits for it.
    for (int i = 0; i < 150 && !counted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const std::string& row : t.screen()) counted = counted || std::regex_search(row, counting);
    }
    ASSERT_TRUE(counted) << "no countdown on the screen";
    t.send_keys("y");
    ASSERT_TRUE(t.wait_for_file("done"));
    EXPECT_EQ(docs::read_file(t.path("done")), "status 0\n");
    std::vector<std::string> screen = t.screen();
    ASSERT_FALSE(screen.empty());
    // rfind at 0 tests that the first row starts with the question followed by "Y", the pressed
    // key as the script echoes it.
    EXPECT_EQ(screen[0].rfind("Delete the logs older than 7 days in " + dir.path + "? [y/N] Y", 0),
              0u)
        << screen[0];
    EXPECT_FALSE(fs::exists(dir.file("old.log")));
    EXPECT_TRUE(fs::exists(dir.file("new.log")));
}

TEST(DocsExampleScripts, LoadSettingsSetsTheCallingShellsVariables) {
    TempDir dir;
    // Installs the build into a scratch prefix with cmake, so the loader runs from
    // share/doc/vorel/examples under that prefix as an installed copy would.
    docs::CommandResult r = docs::run_tool(
        {VOREL_CMAKE_COMMAND, "--install", VOREL_BUILD_DIR, "--prefix", dir.file("prefix")});
    ASSERT_EQ(r.status, 0) << r.out;
    fs::create_directory(dir.file("run"));
    // The runtime folder gets owner-only permissions, 0700.
    fs::permissions(dir.file("run"), fs::perms::owner_all);
    write(dir.file("app.conf"),
          "# settings\nhost=alpha\n#port=21\nport=8080\nurl=http://h/?a=b\n");
    const std::string loader = dir.file("prefix") + "/share/doc/vorel/examples/load-settings.sh";
    // `${URL-none}` prints "none" only when URL is unset, so an empty URL would print nothing and
    // fail; `${PORT_21-}` prints nothing whether or not it is set.
    const std::string script = ". '" + loader +
                               "' app.conf\necho \"$HOST:$PORT:${URL-none}:${PORT_21-}\"\n";
    for (const char* shell : {"bash", "zsh"}) {
        // A shell that is not installed is passed over without a failure.
        if (!docs::have_tool(shell)) continue;
        r = docs::run_command({shell, "-c", script},
                              env_with_path(dir.file("prefix") + "/bin",
                                            {"HOME=" + dir.path, "XDG_RUNTIME_DIR=" + dir.file("run")}),
                              dir.path);
        // A value with "=" is passed over; the commented port is no setting.
        EXPECT_EQ(r.out, "alpha:8080:none:\n") << shell;
    }
}

TEST(DocsExampleScripts, TriageFindsTheErrorsOfEveryLog) {
    TempDir dir;
    fs::create_directories(dir.file("logs/web"));
    write(dir.file("logs/app.log"),
          "10:00 INFO start\n10:01 ERROR disk full\n10:02 DEBUG retry\n10:03 ERROR disk still full\n");
    write(dir.file("logs/db.log"), "09:00 INFO up\n");
    write(dir.file("logs/web/access.log"), "11:00 ERROR timeout on /api\n11:01 INFO ok\n");
    write(dir.file("logs/notes.txt"), "12:00 ERROR not a log\n");
    const auto env = env_with_path(docs::binary_dir().string());

    docs::CommandResult r = docs::run_command({"sh", example("triage.sh"), "logs"}, env, dir.path);
    // The expected text fixes both which files count and how inputs are numbered: db.log has no
    // ERROR line, and notes.txt has one yet must not appear.
    EXPECT_EQ(r.out,
              "\nINPUT [1]: LOGS/APP.LOG\n2: ERROR disk full\n4: ERROR disk still full\n"
              "\nINPUT [4]: LOGS/WEB/ACCESS.LOG\n1: ERROR timeout on /api\n");
    // The test requires status 2 when errors are found and 0 when none are.
    EXPECT_EQ(r.status, 2);

    r = docs::run_command({"sh", example("triage.sh"), "logs", "PANIC"}, env, dir.path);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(DocsExampleScripts, WordListFilterAgreesWithGrep) {
    TempDir dir;
    write(dir.file("words"),
          "Crane\nchase\ncraft\ncharm\nclash\ncoast\nCRAMP\ncrabs\nchaos\nclean\ncranes\ncab\n");
    const auto env = env_with_path(docs::binary_dir().string());
    // The reference: whole lines matching c.a.. in any case, minus any with t, i or s, lowercased;
    // for example "clean" fails on its third letter, "chase" on its s and "cranes" on its length,
    // leaving crane, charm and cramp.
    docs::CommandResult expected = docs::run_command(
        {"sh", "-c", "grep -ix 'c.a..' words | grep -iv '[tis]' | tr A-Z a-z"}, env, dir.path);
    ASSERT_EQ(expected.out, "crane\ncharm\ncramp\n");
    docs::CommandResult r =
        docs::run_command({"sh", example("wordlist.sh"), "words", "c?a??", "tis"}, env, dir.path);
    EXPECT_EQ(r.out, expected.out);
    EXPECT_EQ(r.status, 3) << "the number of words";
}

// The file is edited where it is: what sed writes for the same pairs, with
// the mode kept, the link it was named by still a link, and no other file
// left in the folder.
TEST(DocsExampleScripts, EditInPlaceAgreesWithSed) {
    TempDir dir;
    const std::string text = "host=localhost\nport=5432\nurl=postgres://localhost:5432/app\n";
    write(dir.file("app.conf"), text);
    fs::permissions(dir.file("app.conf"), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read);
    // The script is given the link's name, so the edit has to reach app.conf through current.conf.
    fs::create_symlink("app.conf", dir.file("current.conf"));
    const auto env = env_with_path(docs::binary_dir().string());
    docs::CommandResult expected = docs::run_command(
        {"sed", "s/localhost/db.example.org/g; s/5432/6432/g", "app.conf"}, env, dir.path);
    ASSERT_EQ(expected.out,
              "host=db.example.org\nport=6432\nurl=postgres://db.example.org:6432/app\n");

    docs::CommandResult r = docs::run_command(
        {"sh", example("edit-in-place.sh"), "current.conf", "localhost", "db.example.org", "5432",
         "6432"},
        env, dir.path);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(docs::read_file(dir.file("app.conf")), expected.out);
    EXPECT_TRUE(fs::is_symlink(dir.file("current.conf")));
    EXPECT_EQ(fs::status(dir.file("app.conf")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the two original names may remain: no temporary or backup file beside them.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"app.conf", "current.conf"}));

    // A search text without its replacement must end with status 64 and leave the file as the
    // first run wrote it.
    r = docs::run_command({"sh", example("edit-in-place.sh"), "app.conf", "x"}, env, dir.path);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(docs::read_file(dir.file("app.conf")), expected.out);
}

}  // namespace
