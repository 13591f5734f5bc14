// Times commands of about a millisecond, run by run in turn.
//
// A job that short is mostly the start of a process, and the machine drifts
// by more than the difference being measured from one batch of runs to the
// next. Taking the commands in turn (A B, then B A, ...) puts the drift on
// all of them alike. Each run starts without a shell, reads /dev/null, and
// writes a freshly emptied output file (its errors to /dev/null).
//
//   vorel_interleave RUNS OUTPUT NAME COMMAND [NAME COMMAND ...]
//
// COMMAND is split at blanks. Prints the wall-clock times as hyperfine's
// JSON export does ({"results": [{"command": NAME, "times": [...]}, ...]}).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string name;
    std::vector<std::string> words;
    std::vector<double> times;
};

// One run of `c`: seconds of wall-clock time, or a negative number when it
// could not start or did not end with status 0.
double run_once(const Command& c, const char* output) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    int status = 0;
    if (rc == 0) ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0 || !WIFEXITED(status)) return -1;
    // A nonzero status is the command's answer, not a failure to run
    // (vorel's own statuses report events).
    return std::chrono::duration<double>(end - start).count();
}

// The program's path as the shell would find it, looked up once here: a
// search of PATH at every run would be timed with the command.
std::string program_path(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: %s RUNS OUTPUT NAME COMMAND [NAME COMMAND ...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const char* output = argv[2];
    std::vector<Command> commands;
    for (int i = 3; i + 1 < argc; i += 2) {
        Command c;
        c.name = argv[i];
        std::istringstream words(argv[i + 1]);
        for (std::string w; words >> w;) c.words.push_back(w);
        if (c.words.empty()) {
            std::fprintf(stderr, "%s: empty command for %s\n", argv[0], argv[i]);
            return 2;
        }
        c.words[0] = program_path(c.words[0]);
        commands.push_back(std::move(c));
    }
    // A few runs of each to warm the caches, not counted.
    for (int w = 0; w < 5; ++w)
        for (const Command& c : commands) run_once(c, output);
    for (int r = 0; r < runs; ++r) {
        const bool backwards = r % 2 == 1;
        for (std::size_t k = 0; k < commands.size(); ++k) {
            Command& c = commands[backwards ? commands.size() - 1 - k : k];
            const double t = run_once(c, output);
            if (t < 0) {
                std::fprintf(stderr, "%s: %s did not run\n", argv[0], c.name.c_str());
                return 1;
            }
            c.times.push_back(t);
        }
    }
    std::printf("{\"results\": [");
    for (std::size_t k = 0; k < commands.size(); ++k) {
        std::printf("%s{\"command\": \"%s\", \"times\": [", k ? ", " : "", commands[k].name.c_str());
        for (std::size_t i = 0; i < commands[k].times.size(); ++i)
            std::printf("%s%.9f", i ? ", " : "", commands[k].times[i]);
        std::printf("]}");
    }
    std::printf("]}\n");
    return 0;
}
