// -= end to end: shell scripts that source scripts/vorel-env.sh and change
// their own variables through vorel. Every shell is started in a new
// session, so the chain of blocks ends at that shell and no block of a
// process outside the test is ever listed, shown or stored; the state folder
// is a temporary one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bounded_run.h"
#include "support/run_vorel.h"

namespace {

struct ShellRun {
    std::string out;
    std::string err;
    int status = -1;
};

std::string find_shell(const std::string& name) {
    for (const char* d : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
        std::string p = std::string(d) + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

// Runs `shell` on the script `body` (as a file, or fed on standard input
// when `interactive`) in a new session, with the state folder in `dir`.
ShellRun run_shell(const std::string& shell, const TempDir& dir, const std::string& body,
                   bool interactive = false) {
    dir.write("script.sh", body);
    BoundedOptions o;
    o.binary = shell;
    if (interactive) o.stdin_path = dir.file("script.sh");
    o.stdout_path = dir.file("stdout");
    o.cwd = dir.path;
    o.env = {"VORELENVSIZE", "VORELFILES", "BASH_ENV", "ENV", "PROMPT_COMMAND",
             "XDG_RUNTIME_DIR=" + dir.path, "VOREL_BIN=" VOREL_BINARY,
             "VOREL_SCRIPT=" VOREL_SOURCE_DIR "/scripts/vorel-env.sh"};
    std::vector<std::string> args;
    if (shell.find("zsh") != std::string::npos) args = {"-f"};
    else args = {"--norc", "--noprofile"};
    args.push_back(interactive ? "-i" : "script.sh");
    BoundedResult b = run_bounded(args, o);
    return {dir.read("stdout"), b.err, b.status};
}

class EnvShell : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        shell = find_shell(GetParam());
        if (shell.empty()) GTEST_SKIP() << GetParam() << " is not installed";
    }
    std::string shell;
    TempDir dir;
};

const std::string prelude = ". \"$VOREL_SCRIPT\"\n";

TEST_P(EnvShell, SetAndDeleteReachTheShellAndValuesAreNeverEvaluated) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
export GONE=1
vorel -=2 -X1 -:foo=bar -:gone= '-:WEIRD=$(touch pwned) `touch pwned2` "q'"'"' ;' '-:A-B=1'
echo "1 FOO=[${FOO-unset}] GONE=[${GONE-unset}] WEIRD=[${WEIRD-unset}]"
env | grep -c '^FOO=bar$'
env | grep -c '^A-B='
vorel -=2 -X1 -:FOO=
echo "2 FOO=[${FOO-unset}]"
ls -A "$XDG_RUNTIME_DIR/vorel"
ls pwned pwned2 2>/dev/null
)SH");
    EXPECT_EQ(r.out,
              "1 FOO=[bar] GONE=[unset] WEIRD=[$(touch pwned) `touch pwned2` \"q' ;]\n"
              "1\n0\n2 FOO=[unset]\n");
    EXPECT_EQ(r.err, "");
}

TEST_P(EnvShell, ShowListAndALaterRunReadsTheStoredImage) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
export SHOWN=val1
vorel -=2 -:=shown; echo
vorel -=1 -:=SHOWN; echo
command "$VOREL_BIN" -=2 -X1 -:STORED=5
echo "before STORED=[${STORED-unset}]"
vorel -=0 -:=STORED; echo
echo "after STORED=[${STORED-unset}]"
vorel -=0 -:= > list1.txt
grep -c '^SHOWN=val1$' list1.txt
vorel -=2 -:= > list2.txt
grep -c '^SHOWN=val1$' list2.txt
vorel -=2 -:== -:=SHOWN -:= ; echo "[emptied]"
)SH");
    EXPECT_EQ(r.out,
              "val1val1\nval1\nbefore STORED=[unset]\n5\nafter STORED=[5]\n1\n2\n[emptied]\n");
    EXPECT_EQ(r.err, "");
    // The whole list was written one entry a line, as the shell exported it.
    EXPECT_NE(dir.read("list1.txt").find("\nSTORED=5\n"), std::string::npos);
}

TEST_P(EnvShell, EmptyingDropsTheShellsExportedVariables) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
export KEEPME=1
vorel -=0 -:== -:PATH=/bin:/usr/bin -:ONLY=1
echo "KEEPME=[${KEEPME-unset}] ONLY=[$ONLY]"
env | grep -v '^_=' | grep -v '^PWD=' | grep -v '^SHLVL=' | grep -v '^OLDPWD=' | sort
)SH");
    EXPECT_EQ(r.out, "KEEPME=[unset] ONLY=[1]\nONLY=1\nPATH=/bin:/usr/bin\n");
}

TEST_P(EnvShell, BlocksAboveTheParentUpToTheRoot) {
    // The inner bash is block 2 of its vorel runs; this shell, the leader of
    // the session, is the root.
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
bash --norc -c '"$VOREL_BIN" -=3 -X1 -:DEEP=1
"$VOREL_BIN" -=0 -X1 -:ROOTONLY=2
"$VOREL_BIN" -=2 -:=ROOTONLY; echo "[parent]"
"$VOREL_BIN" -=-1 -:=ROOTONLY; echo "[all]"
"$VOREL_BIN" -=-1 -:=DEEP; echo "[deep]"'
echo "unapplied DEEP=[${DEEP-unset}]"
vorel -c0
echo "DEEP=[${DEEP-unset}] ROOTONLY=[${ROOTONLY-unset}]"
)SH");
    EXPECT_EQ(r.out,
              "[parent]\n2[all]\n11[deep]\nunapplied DEEP=[unset]\n"
              "DEEP=[1] ROOTONLY=[2]\n");
}

TEST_P(EnvShell, LackOfSpaceIsEvent17AndOtherLinesStillApply) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
big=$(head -c 40000 /dev/zero | tr '\0' x)
vorel -=0 -x17 "-:BIG=$big" -:SMALL=1; echo "rc=$?"
echo "BIG=${#BIG} SMALL=[${SMALL-unset}]"
vorel -=0 -x17 -X1 "-:BIG=$big"; echo "rc=$?"
export VORELENVSIZE=16
vorel -=0 -x17 -:MID=$(head -c 100 /dev/zero | tr '\0' y); echo "rc=$?"
unset VORELENVSIZE
vorel -=0 -x17 -:FITS=1; echo "rc=$?"
vorel -=0 -x0 "-:BIG=$big"; echo "rc=$?"
)SH");
    EXPECT_EQ(r.out, "rc=2\nBIG=0 SMALL=[1]\nrc=2\nrc=2\nrc=0\nrc=2\n");
    const std::string msg = "\nLack of environment space!\a\n";
    EXPECT_EQ(r.err, msg + msg + msg);
}

TEST_P(EnvShell, LinesFromInputAreCommandsWithoutTheirNewline) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
printf 'fromfile=yes\nother=1\nlower=abc\n' > in.txt
vorel -=2 -X1 -qabc -rdef -t1 other < in.txt
echo "FROMFILE=[${FROMFILE-unset}] OTHER=[${OTHER-unset}] LOWER=[${LOWER-unset}]"
)SH");
    // The replacement and -t1 build the commands before -= sees them; plain
    // strings do not keep a line from the editor.
    EXPECT_EQ(r.out, "FROMFILE=[YES] OTHER=[1] LOWER=[DEF]\n");
}

TEST_P(EnvShell, InteractiveShellAppliesBeforeThePrompt) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
"$VOREL_BIN" -=2 -X1 -:VIAPROMPT=1 </dev/null
echo "P=[${VIAPROMPT-unset}]"
exit
)SH",
                           true);
    EXPECT_EQ(r.out, "P=[1]\n");
}

// Runs of one invocation share the program's own block through the store;
// its image goes when the process ends.
TEST(EnvOwnBlock, LaterRunsOfTheProcessSeeItsChanges) {
    TempDir dir;
    RunOptions opt;
    opt.env = {"XDG_RUNTIME_DIR=" + dir.path, "VOREL_T=abc", "VOREL_U=1"};
    RunOutput r = run_vorel({"-=1", "-:=VOREL_T", "-;", "-=1", "-:vorel_t=", "-;", "-=1",
                             "-:=VOREL_T", "-:=VOREL_U"},
                            opt);
    EXPECT_EQ(r.out, "abc1");
    EXPECT_EQ(r.status, 0);
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("vorel"), ec));
    EXPECT_FALSE(ec);
}

INSTANTIATE_TEST_SUITE_P(Env, EnvShell, ::testing::Values("bash", "zsh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
