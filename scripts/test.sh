#!/bin/sh
# Builds vorel and runs every test: once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs the Debian
# packages it needs when they are missing (run as root on a fresh machine).
set -eu
cd "$(dirname "$0")/.."

packages="cmake ninja-build g++ pkg-config libncurses-dev libasound2-dev libhyperscan-dev libgtest-dev tmux zsh groff-base dpkg-dev clang libclang-rt-14-dev parallel g++-mingw-w64-x86-64-posix wine wine64 googletest"
missing=""
for p in $packages; do
    # "install ok installed" only: a removed package can leave its
    # configuration behind, and dpkg -s still answers for it.
    case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" in
        "install ok installed") ;;
        *) missing="$missing $p" ;;
    esac
done
if [ -n "$missing" ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

jobs=$(nproc 2>/dev/null || echo 2)

# Each step says how long it took, so that the time of the whole run can be
# kept within its budget.
step_start=$(date +%s)
step_done() {  # name
    now=$(date +%s)
    echo "== step: $1 took $((now - step_start)) s"
    step_start=$now
}

# The tests that run the program in a real terminal, or send it a signal
# after a pause, depend on timing: on a loaded machine one may miss its
# moment, so such a test fails the run only when it fails twice in a row.
# Every other test must pass the first time.
timed='TerminalHint|TypedKey|ScriptAfterASignal|BreakCleanUp|BreakOrEndingSignal|TypedAhead|DocsCompletionShell|ZshCompletion|KeyMenuCountsDown|NoTerminal|ScreenCountdown|ScreenHeaders|Sound[.]|TerminalBreak|TerminalKeys|TerminalScreen|BreakOnStandardInput|BreakWhile|BreakAtEndOfInput|InteractiveShell'
# The other tests wait on their child processes much of the time, so twice
# as many run at once as there are cores.
run_tests() {  # build folder
    ctest --test-dir "$1" --output-on-failure -j "$((jobs * 2))" -E "$timed"
    ctest --test-dir "$1" --output-on-failure -j "$jobs" -R "$timed" --repeat until-pass:2
}

# Line tables are all the debug information a failing test's backtrace
# needs; full debug information costs the test builds a quarter of their
# compile time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
cmake --build build
step_done "plain build"
run_tests build
step_done "plain tests"

# The layers: every folder of src/ linked as a shared library that must
# resolve each of its symbols in the folders below it (a call upwards fails
# to link). The libraries only; nothing runs.
cmake -S . -B build-layers -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOREL_LAYER_CHECK=ON -DBUILD_TESTING=OFF
cmake --build build-layers --target vorel_cli
step_done "layer check build"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g1"
cmake --build build-sanitize --target vorel vorel_tests
step_done "sanitizer build"
(
    export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
    run_tests build-sanitize
)
step_done "sanitizer tests"

# The walk's reading ahead on threads of its own, under ThreadSanitizer:
# the program and the tests of that code alone (vorel_thread_tests).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOREL_TSAN=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
cmake --build build-tsan --target vorel_thread_tests
step_done "thread sanitizer build"
(
    export TSAN_OPTIONS=halt_on_error=1
    build-tsan/vorel_thread_tests
)
step_done "thread sanitizer tests"

# Fuzzing: every target of fuzz/ for a short while under ASan and UBSan,
# from its seed corpus (fuzz/run makes its own clang build and runs as many
# targets at once as there are cores).
fuzz/run 15
step_done "fuzzing"

# Windows: vorel.exe cross-built with mingw-w64 (cmake/mingw-w64.cmake) and
# run under wine - wine, not Windows itself. Its tests (vorel_tests.exe,
# run by ctest through the build folder's wine-run), then the same command
# lines through the Linux build and vorel.exe, whose output must agree but
# for CR LF (scripts/compare_windows.sh). The wine prefix lives in the build
# folder, and its server is stopped at the end.
# -O2: on this two-processor machine the whole cross build took 65 s
# against 138 s at -O3.
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
      "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
cmake --build build-win
step_done "windows build"
(
    export WINEPREFIX="$PWD/build-win/prefix" WINEDEBUG=-all WINEARCH=win64
    trap 'wineserver -k 2>/dev/null || true' EXIT
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i
    # Wine now and then fails to start a process when many start at once
    # (seen: CreateProcess's ERROR_INTERNAL_ERROR, and a test program that
    # ended at once with no output, at four at a time on two cores): one
    # test at a time per core, and a test that fails is run once more.
    ctest --test-dir build-win --output-on-failure -j "$jobs" --repeat until-pass:2
    scripts/compare_windows.sh build/vorel build-win/vorel.exe build-win/wine-run
)
step_done "windows tests under wine"
