// -= end to end: shell scripts that source scripts/vorel-env.sh and change
// their own variables through vorel. Every shell is started in a new
// session, so the chain of blocks ends at that shell and no block of a
// process outside the test is ever listed, shown or stored; the state folder
// is a temporary one.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/bounded_run.h"
#include "support/child_state.h"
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
// `while_running` gets the shell's process id while it runs.
ShellRun run_shell(const std::string& shell, const TempDir& dir, const std::string& body,
                   bool interactive = false,
                   const std::function<void(pid_t)>& while_running = {}) {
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
    o.while_running = while_running;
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
    // A name no shell variable can have is said, not dropped in silence.
    EXPECT_EQ(r.err, "vorel: A-B: not a valid shell variable name, not applied\n");
}

// Assigning to a variable with the integer attribute makes the shell
// evaluate the value as arithmetic, where a subscript runs $( ) as a
// command: bash's RANDOM, SECONDS, OPTIND, ..., any declare -i variable,
// and zsh's integer ones alike. No value is ever evaluated: such names, the
// shells' other special variables and those whose values a shell runs as
// code later are left alone with one line each on the error stream, as the
// shell sees them when it applies the changes; everything else is data.
TEST_P(EnvShell, ValuesAreNeverRunAsCode) {
    const bool zsh = shell.find("zsh") != std::string::npos;
    const char* const special = "a special variable of the shell";
    const char* const integer = "an integer variable (its value would be evaluated)";
    const char* const code = "the shell runs its value as code";
    struct Case {
        const char* name;
        const char* bash;  // why the shell leaves it alone; null: applied as data
        const char* zsh;
    };
    const Case cases[] = {
        {"RANDOM", special, special},
        {"SRANDOM", special, nullptr},
        {"SECONDS", special, special},
        {"LINENO", special, special},
        {"HISTCMD", special, special},
        {"OPTIND", special, special},
        {"BASHPID", special, nullptr},
        {"EPOCHSECONDS", special, special},
        {"UID", special, integer},
        {"SHLVL", nullptr, integer},
        {"BASH_ARGV0", special, nullptr},
        {"IFS", special, special},
        {"COUNTER", integer, integer},
        {"FRACTION", nullptr, "a floating-point variable (its value would be evaluated)"},
        {"REF", "a name reference (the shell would follow it)", nullptr},
        {"FROZEN", "read-only", "read-only"},
        {"LIST", "an array", "an array"},
        {"PS1", code, code},
        {"PS4", code, code},
        {"PROMPT_COMMAND", code, code},
        {"BASH_ENV", code, code},
        {"ENV", code, code},
        {"PROMPT", code, code},
        {"RPROMPT", code, code},
        {"PLAIN", nullptr, nullptr},
        {"LD_VOREL_T", nullptr, nullptr},
    };
    std::string commands, shown, want_out, want_err;
    for (const Case& c : cases) {
        const std::string name = c.name;
        const char* why = zsh ? c.zsh : c.bash;
        const std::string value = "a[$(touch PWNED_" + name + ")]";
        commands += name + "=" + value + "\n";
        if (why) {
            want_err += "vorel: " + name + ": " + why + ", not applied\n";
        } else {
            shown += "echo \"" + name + "=[$" + name + "]\"\n";
            want_out += name + "=[" + value + "]\n";
        }
    }
    dir.write("s.env", commands);
    ShellRun r = run_shell(shell, dir, prelude + (zsh ? R"SH(
integer COUNTER=1
float FRACTION=1.5
)SH" : R"SH(
declare -i COUNTER=1
declare -n REF
)SH") + R"SH(
readonly FROZEN=1
LIST=(1 2)
vorel -=2 -fs.env
echo "COUNTER=[$COUNTER] FROZEN=[$FROZEN] LIST=[${LIST[*]}]"
)SH" + shown + R"SH(
ls -A | grep -c PWNED
)SH");
    EXPECT_EQ(r.out, "COUNTER=[1] FROZEN=[1] LIST=[1 2]\n" + want_out + "0\n");
    EXPECT_EQ(r.err, want_err);
}

// A name that no shell variable can have (a "-" in it, a byte above 127,
// a leading digit) was stored by runs and then dropped by the shell without
// a word: each is said, sets and deletes alike.
TEST_P(EnvShell, NamesAShellCannotHoldAreSaid) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
vorel -=2 -:my-var=1 "$(printf '%s' '-:caf'; printf '\303\251'; printf '=2')" -:2x=3 -:ok=4 -:gone-too=
echo "OK=[$OK]"
)SH");
    const std::string not_applied = ": not a valid shell variable name, not applied\n";
    EXPECT_EQ(r.out, "OK=[4]\n");
    EXPECT_EQ(r.err, "vorel: MY-VAR" + not_applied + "vorel: CAF\xc3\xa9" + not_applied +
                         "vorel: 2X" + not_applied + "vorel: GONE-TOO" + not_applied);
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
    // Emptying block 2 deletes every name it held; the shell keeps its
    // special ones, and says so.
    const bool zsh = shell.find("zsh") != std::string::npos;
    EXPECT_EQ(r.err, std::string(zsh ? "vorel: SHLVL: an integer variable (its value would be "
                                       "evaluated), not applied\n"
                                     : "") +
                         "vorel: _: a special variable of the shell, not applied\n");
    // The whole list was written one entry a line, as the shell exported it.
    EXPECT_NE(dir.read("list1.txt").find("\nSTORED=5\n"), std::string::npos);
}

std::set<std::string> lines_of(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// The shell exported variables, extended PATH and changed folder after it
// started; a run applied afterwards changes exactly the names it set or
// deleted, whether it ran as the shell's child (block 2), under env(1)
// with one variable more and one less, or in bash -c (block 3).
TEST_P(EnvShell, ApplyingChangesExactlyTheRunsNames) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
export FOO=1 LATER=x KEEPME=k
export PATH="$PATH:/opt/extra"
mkdir -p sub && cd sub
snap() { env | grep -v '^_=' | sort > "../$1"; }
snap before
vorel -=2 -X1 -:x=1 -:foo=2 -:later=
snap after1
env -u KEEPME DEBUG_TOKEN=t "$VOREL_BIN" -=2 -X1 -:y=1; __vorel_env_apply
snap after2
bash --norc -c '"$VOREL_BIN" -=3 -X1 -:z=1 -:x=; true'; __vorel_env_apply
snap after3
echo "$PWD"
)SH");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, dir.file("sub") + "\n");
    std::set<std::string> want = lines_of(dir.read("before"));
    ASSERT_TRUE(want.count("FOO=1") && want.count("LATER=x") && want.count("KEEPME=k"));
    want.erase("FOO=1");
    want.erase("LATER=x");
    want.insert({"FOO=2", "X=1"});
    EXPECT_EQ(lines_of(dir.read("after1")), want);
    want.insert("Y=1");
    EXPECT_EQ(lines_of(dir.read("after2")), want);
    want.erase("X=1");
    want.insert("Z=1");
    EXPECT_EQ(lines_of(dir.read("after3")), want);
}

// Eight runs on one block at once, each loading it before any of them
// stores (their input stays open until all have started): every run's
// change arrives, and so do those of two runs that follow each other.
TEST_P(EnvShell, ParallelRunsAllArrive) {
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
mkfifo gate
for i in 1 2 3 4 5 6 7 8; do
    "$VOREL_BIN" -=2 -X1 "-:par$i=$i" < gate &
done
exec 3> gate
sleep 1
exec 3>&-
wait
"$VOREL_BIN" -=2 -X1 -:seq1=a
"$VOREL_BIN" -=2 -X1 -:seq2=b -:par8=last
__vorel_env_apply
echo "$PAR1$PAR2$PAR3$PAR4$PAR5$PAR6$PAR7 $PAR8 $SEQ1$SEQ2"
)SH");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "1234567 last ab\n");
}

// A break (Ctrl-C) ends a run that waits for input: what it changed
// before is kept. The signal comes once the run has shown the value it set
// (once for each block it edits: -=2 edits blocks 1 and 2). With the break code 0 the run ends by the break's signal
// (130); SIGTERM and SIGHUP keep the changes too and end it by themselves.
TEST_P(EnvShell, BreakOrEndingSignalKeepsTheChangesMadeBeforeIt) {
    for (const char* sig : {"INT", "TERM", "HUP"}) {
        SCOPED_TRACE(sig);
        TempDir run_dir;
        ShellRun r = run_shell(shell, run_dir, prelude + R"SH(
mkfifo in
{ printf 'brk=1\n=BRK\n'; exec sleep 60; } > in &
writer=$!
( n=0
  while [ ! -s shown ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n + 1)); done
  kill -)SH" + std::string(sig) + R"SH( "$(cat vpid)" ) &
sh -c 'echo $$ > vpid; exec "$0" -=2 -X1' "$VOREL_BIN" < in > shown
echo "rc=$?"
kill $writer
__vorel_env_apply
echo "BRK=[${BRK-unset}]"
)SH");
        const int status = 128 + (sig[0] == 'I' ? SIGINT : sig[0] == 'T' ? SIGTERM : SIGHUP);
        EXPECT_EQ(r.out, "rc=" + std::to_string(status) + "\nBRK=[1]\n");
    }
}

// A break that came while a run waited for the store's lock to save lost
// all its changes: they had left the list that the break's clean-up keeps.
// Now they are kept, in blocks 1 and 2 alike, when the lock comes within
// the clean-up's wait; when it does not, the clean-up gives up after that
// wait (it never hangs) and says so, or at once at a second break. The
// test takes the lock once the run
// has made its changes and waits for more input, ends that input, and
// breaks in once the run waits for the lock.
TEST_P(EnvShell, BreakWhileWaitingForTheStoresLockKeepsTheChanges) {
    enum class Then { FreeTheLock, KeepIt, BreakAgain };
    struct Case {
        const char* name;
        Then then;  // after the break
        std::string out;
        std::string err;  // $DIR: the test's folder
    } cases[] = {
        {"lock_freed", Then::FreeTheLock, "rc=130\nBRK=[3] TWO=[2]\n", ""},
        {"lock_kept", Then::KeepIt, "rc=130\nBRK=[unset] TWO=[unset]\n",
         "vorel: $DIR/vorel: still locked after 2 seconds; environment changes not kept\n"},
        // A second break ends the process at once, the way the first was
        // to end it: nothing more is written, and the lock is still held.
        {"second_break", Then::BreakAgain, "rc=130\nBRK=[unset] TWO=[unset]\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string folder = d.file("vorel");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(mkfifo(d.file("in").c_str(), 0600), 0);
        int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        ShellRun r = run_shell(
            shell, d, prelude + R"SH(
sh -c 'echo $$ > vpid; exec "$0" -=2 -:brk=1 -:two=2 -:brk=3' "$VOREL_BIN" < in
echo "rc=$?"
__vorel_env_apply
echo "BRK=[${BRK-unset}] TWO=[${TWO-unset}]"
)SH",
            false, [&](pid_t) {
                const int input = open(d.file("in").c_str(), O_WRONLY | O_CLOEXEC);
                ASSERT_GE(input, 0);
                // One write of "PID\n": two bytes of it mean all of it.
                ASSERT_TRUE(wait_file_size(d.file("vpid"), 2));
                const pid_t run = static_cast<pid_t>(std::stol(d.read("vpid")));
                EXPECT_TRUE(wait_in_syscall(run, SYS_read)) << "the run did not wait for input";
                ASSERT_EQ(flock(lock, LOCK_EX), 0);
                close(input);
                EXPECT_TRUE(wait_lock_waiter(run)) << "the run did not wait for the lock";
                kill(run, SIGINT);
                if (c.then == Then::BreakAgain) {
                    // The clean-up looks at the lock between naps.
                    EXPECT_TRUE(wait_in_syscall(run, SYS_clock_nanosleep)) << "no clean-up wait";
                    kill(run, SIGINT);
                }
                if (c.then != Then::FreeTheLock) {
                    EXPECT_TRUE(wait_ended(run)) << "the clean-up did not end";
                }
                close(lock);
                lock = -1;
            });
        if (lock >= 0) close(lock);
        std::string err = c.err;
        if (auto at = err.find("$DIR"); at != std::string::npos) err.replace(at, 4, d.path);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, err);
    }
}

// Where -= runs from: the shell applies what reaches it, a subshell gets
// the changes and says that they end with it, and a command substitution
// that only shows a value says nothing.
TEST_P(EnvShell, PipelinesSubshellsAndSubstitutions) {
    const bool zsh = shell.find("zsh") != std::string::npos;
    ShellRun r = run_shell(shell, dir, prelude + R"SH(
export HOMEISH=here
printf 'piped=1\n' | vorel -=2 -X1
echo "piped=[${PIPED-unset}]"
( vorel -=2 -X1 -:inner=1; echo "inside=[$INNER]" )
echo "outside=[${INNER-unset}]"
shown=$(vorel -=1 -:=homeish)
echo "shown=[$shown]"
lost=$(vorel -=2 -X1 -:subst=1)
echo "subst=[${SUBST-unset}]"
printf 'binary=1\n' | "$VOREL_BIN" -=2 -X1; __vorel_env_apply
echo "binary=[${BINARY-unset}]"
)SH");
    const std::string warning =
        "vorel: environment changes applied in a subshell end with it, not in the shell\n";
    // The last part of a zsh pipeline runs in the shell itself; in bash it
    // is a subshell.
    EXPECT_EQ(r.out, std::string(zsh ? "piped=[1]\n" : "piped=[unset]\n") +
                         "inside=[1]\noutside=[unset]\nshown=[here]\nsubst=[unset]\nbinary=[1]\n");
    EXPECT_EQ(r.err, zsh ? warning + warning : warning + warning + warning);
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

// A run of the program alone, with exactly the environment `env` (the
// program path of block 1 is the built binary's).
BoundedResult run_with_only(const std::vector<std::string>& env, std::vector<std::string> args,
                            const std::string& out_path) {
    BoundedOptions o;
    o.binary = "/usr/bin/env";
    o.stdout_path = out_path;
    std::vector<std::string> full = {"-i"};
    full.insert(full.end(), env.begin(), env.end());
    full.push_back(VOREL_BINARY);
    full.insert(full.end(), args.begin(), args.end());
    return run_bounded(full, o);
}

// Bytes block 1 holds before a run adds to it: each entry with its zero,
// the list's end, the count and the program path with its zero.
std::size_t block1_used(const std::vector<std::string>& env) {
    const std::string program = std::filesystem::canonical(VOREL_BINARY).string();
    std::size_t used = 1 + 2 + program.size() + 1;
    for (const std::string& e : env) used += e.size() + 1;
    return used;
}

// Block 1 is an image like the blocks above it: it had only the spare bytes
// of its rounding, so an ordinary -=2 run warned about lack of space in
// it. It has the capacity of an ancestor block now: VORELENVSIZE, 32768
// by default, or its used size rounded up to 16 when that is larger.
// The lengths are worked out from what the block holds, so the boundary is
// exact wherever the program was built (its path is in the block).
TEST(EnvOwnBlock, CapacityOfAnAncestorBlock) {
    TempDir dir;
    const std::string lack = "\nLack of environment space!\a\n";
    struct Case {
        const char* name;
        const char* size;  // VORELENVSIZE, null: unset
        std::size_t capacity;  // 0: the used size rounded up to 16
        int over;  // bytes beyond the longest value that fits
    } cases[] = {
        {"default", nullptr, 32768, 0},
        {"default_over", nullptr, 32768, 1},
        {"setting", "2000", 2000, 0},
        {"setting_over", "2000", 2000, 1},
        {"setting_rounded_up", "1990", 2000, 0},
        {"used_size_when_larger", "16", 0, 0},
        {"used_size_when_larger_over", "16", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path};
        if (c.size) env.push_back(std::string("VORELENVSIZE=") + c.size);
        if (!c.capacity) {
            // Padded so that the rounding leaves 10 spare bytes, whatever
            // the length of the program's path.
            const std::size_t pad = (16 + 3 - block1_used(env) % 16) % 16;
            env.push_back("P=" + std::string(pad, 'p'));
        }
        const std::size_t used = block1_used(env);
        const std::size_t capacity = c.capacity ? c.capacity : (used + 15) / 16 * 16;
        // NEW=, the value and its zero, and the one spare byte a set leaves.
        const std::string value(capacity - used - 6 + c.over, 'v');
        SCOPED_TRACE("used " + std::to_string(used) + " of " + std::to_string(capacity) +
                     ", value of " + std::to_string(value.size()));
        const bool fits = c.over == 0;
        BoundedResult b = run_with_only(env, {"-=1", "-x17", "-:NEW=" + value, "-:=NEW"},
                                        dir.file("out"));
        // Lengths first: a failure shows them, not 32 KB of the value.
        const std::string out = dir.read("out");
        EXPECT_EQ(out.size(), fits ? value.size() : 0u);
        EXPECT_TRUE(out.empty() || out == value);
        EXPECT_EQ(b.err, fits ? "" : lack);
        EXPECT_EQ(b.status, fits ? 0 : 2);
    }
}

// Block 1 sized by its used size (VORELENVSIZE=16), with the program path
// ending on its last byte: its trailer counts as the count alone. A set
// that fitted there exactly was applied, but the save of the run's changes
// counted the trailer larger and reported lack of space (event 17), and a
// later run of the process did not see the change.
TEST(EnvOwnBlock, TrailerEndingOnTheLastByteFitsExactly) {
    TempDir dir;
    const std::string program = std::filesystem::canonical(VOREL_BINARY).string();
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path, "VORELENVSIZE=16"};
    std::size_t used = block1_used(env);
    const std::size_t pad = 16 - (used + 3) % 16;  // P= and its zero: 3 bytes and more
    env.push_back("P=" + std::string(pad, 'p'));
    used += 3 + pad;
    ASSERT_EQ(used % 16, 0u);
    // Replacing P: U - L + N + 2 = capacity (= used).
    const std::size_t fitting = pad + program.size() + 1;
    struct Case {
        const char* name;
        std::size_t length;
        bool fits;
    } cases[] = {{"fits_exactly", fitting, true}, {"one_byte_over", fitting + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string value(c.length, 'v');
        for (const bool later_run : {false, true}) {
            std::vector<std::string> args = {"-=1", "-x17", "-:P=" + value};
            if (later_run) args.insert(args.end(), {"-;", "-=1", "-:=P"});
            BoundedResult b = run_with_only(env, args, dir.file("out"));
            EXPECT_EQ(b.err, c.fits ? "" : "\nLack of environment space!\a\n");
            if (later_run) {
                EXPECT_EQ(dir.read("out"), c.fits ? value : std::string(pad, 'p'));
            } else {
                EXPECT_EQ(b.status, c.fits ? 0 : 2);
            }
        }
    }
}

// A store that cannot be used is said in one line naming the folder and
// why, and is a failed edit (event 17), never a silent loss.
TEST(EnvStoreRefused, MessageAndEvent17) {
    struct Case {
        const char* name;
        std::function<bool(const TempDir&)> make;  // false: cannot be made here
        std::string runtime;                       // XDG_RUNTIME_DIR below the temp folder
        std::string reason;
        bool no_file_writes = false;
    };
    const Case cases[] = {
        {"foreign_owner",
         [](const TempDir& d) {
             return geteuid() == 0 && mkdir(d.file("vorel").c_str(), 0700) == 0 &&
                    chown(d.file("vorel").c_str(), 54321, 54321) == 0;
         },
         "", "not owned by you"},
        {"wrong_mode",
         [](const TempDir& d) {
             return mkdir(d.file("vorel").c_str(), 0700) == 0 &&
                    chmod(d.file("vorel").c_str(), 0755) == 0;
         },
         "", "open to other users (mode is not 0700)"},
        {"symlink",
         [](const TempDir& d) {
             return mkdir(d.file("real").c_str(), 0700) == 0 &&
                    symlink(d.file("real").c_str(), d.file("vorel").c_str()) == 0;
         },
         "", "a symbolic link, not followed"},
        {"missing_runtime_folder", [](const TempDir&) { return true; }, "/missing",
         "No such file or directory"},
        {"unwritable", [](const TempDir&) { return true; }, "", "File too large", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.make(dir)) {
            std::cout << "[ skipped case " << c.name << " ]\n";
            continue;
        }
        const std::string runtime = dir.path + c.runtime;
        for (const char* x : {"-x17", "-x0", "-x7"}) {
            BoundedOptions o;
            o.env = {"XDG_RUNTIME_DIR=" + runtime};
            // A change that fits block 1 wherever the test runs: only the
            // store's failure may fail the edit.
            std::vector<std::string> args = {"-=1", x, "-:VOREL_T=change"};
            if (c.no_file_writes) {
                // No byte may be written to a file (the disk is as good as
                // full); the error stream goes through a pipe to stay writable.
                o.binary = "/bin/bash";
                args.insert(args.begin(),
                            {"-c",
                             "set -o pipefail; ( trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\" ) "
                             "2>&1 | cat >&2",
                             VOREL_BINARY});
            }
            o.env.push_back("VOREL_T=before");
            BoundedResult b = run_bounded(args, o);
            EXPECT_EQ(b.err, "vorel: " + runtime + "/vorel: " + c.reason +
                                 "; environment changes not kept\n")
                << x;
            EXPECT_EQ(b.status, std::string(x) == "-x7" ? 0 : 2) << x;
        }
    }
}

// Under another user (su, sudo) the chain stops at the boundary: a run
// that means a shell above it says so and fails its edit.
TEST(EnvUserBoundary, SaysWhereTheChainStops) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    const std::string setpriv = find_shell("setpriv"), su = find_shell("su");
    if (setpriv.empty()) GTEST_SKIP() << "setpriv is not installed";
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("run").c_str(), 0700), 0);
    ASSERT_EQ(chown(dir.file("run").c_str(), 65534, 65534), 0);
    struct Case {
        const char* name;
        std::string command;
        std::string block;  // the first block above the boundary, and its program
        std::string status;
    } cases[] = {
        {"setpriv_parent_is_the_boundary",
         "setpriv --reuid=65534 --regid=65534 --clear-groups \"$VOREL_BIN\" -=2 -X1 -x17 -:x=1",
         "block 2 (process $$, bash)", "2"},
        {"own_block_only_says_nothing",
         "setpriv --reuid=65534 --regid=65534 --clear-groups \"$VOREL_BIN\" -=1 -X1 -:x=1",
         "", "0"},
        // su -c starts its shell in a session of its own: that shell is the
        // root of the chain, and su above it is the boundary.
        {"su_shell_is_the_root_below_the_boundary",
         "su nobody -s /bin/sh -c '\"$VOREL_BIN\" -=3 -X1 -x17 -:x=1'", "block 3 (process", "2"},
        // -=2 edits block 1 too; the change fits there.
        {"su_shell_itself_is_in_reach",
         "su nobody -s /bin/sh -c '\"$VOREL_BIN\" -=2 -X1 -x17 \"-:vorel_bin=$VOREL_BIN\"'", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.command.rfind("su ", 0) == 0 && su.empty()) continue;
        dir.write("boundary.sh", "cd /; " + c.command + "; echo \"rc=$?\"\necho \"$$\" >&2\n");
        BoundedOptions o;
        o.binary = "/bin/bash";
        o.stdout_path = dir.file("out");
        o.env = {"XDG_RUNTIME_DIR=" + dir.file("run"), "VOREL_BIN=" VOREL_BINARY, "HOME=/"};
        BoundedResult b = run_bounded({"--norc", "--noprofile", dir.file("boundary.sh")}, o);
        const std::string shell_pid = b.err.substr(b.err.rfind('\n', b.err.size() - 2) + 1);
        std::string block = c.block;
        if (auto at = block.find("$$"); at != std::string::npos)
            block.replace(at, 2, shell_pid.substr(0, shell_pid.size() - 1));
        EXPECT_EQ(dir.read("out"), "rc=" + c.status + "\n");
        if (c.block.empty()) {
            EXPECT_EQ(b.err, shell_pid);
        } else {
            EXPECT_EQ(b.err.rfind("vorel: " + block, 0), 0u) << b.err;
            EXPECT_NE(b.err.find("owned by another user; environment changes stop below it\n"),
                      std::string::npos)
                << b.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Env, EnvShell, ::testing::Values("bash", "zsh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
