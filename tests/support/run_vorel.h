// Runs the built vorel binary as a child process: arguments, standard input
// and environment in; standard output, standard error and status out.
#pragma once
#include <string>
#include <vector>

struct RunOutput {
    std::string out;
    std::string err;
    int status = -1;   // exit status, or 128 + signal
};

struct RunOptions {
    std::string input;                      // written to standard input
    bool close_stdin = false;               // stdin at end of file without a pipe
    std::vector<std::string> env;           // extra NAME=value entries
    std::string cwd;                        // working folder; empty: inherit
    // Run as a user that permissions bind: when the tests run as root, the
    // child becomes nobody (65534), whom its folders must let in.
    bool unprivileged = false;
};

RunOutput run_vorel(const std::vector<std::string>& args, const RunOptions& opt = {});
inline RunOutput run_vorel(const std::vector<std::string>& args, const std::string& input) {
    RunOptions o;
    o.input = input;
    return run_vorel(args, o);
}

// Reads from a descriptor until `want` bytes arrived, it ends, or no byte
// came for `timeout_ms`.
std::string read_for(int fd, std::size_t want, int timeout_ms);

// A fresh temporary folder, removed with its content by the destructor.
// When it cannot be made the path stays empty and the test fails.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
};

// run_vorel with `dir` as the working folder, for relative file names.
RunOutput run_in(const TempDir& dir, const std::vector<std::string>& args, RunOptions opt = {});
inline RunOutput run_in(const TempDir& dir, const std::vector<std::string>& args,
                        const std::string& input) {
    RunOptions o;
    o.input = input;
    return run_in(dir, args, o);
}
