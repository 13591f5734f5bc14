// The parts of TempDir and run_in that are the same on every system; making
// the folder, reading a file back and running the program are each system's
// own (run_vorel.cpp, run_vorel_win32.cpp).
#include "support/run_vorel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

RunOutput run_in(const TempDir& dir, const std::vector<std::string>& args, RunOptions opt) {
    opt.cwd = dir.path;
    return run_vorel(args, opt);
}

TempDir::~TempDir() {
    // An empty path means the folder was never made: nothing of ours to remove.
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    std::ofstream f(file(name), std::ios::binary);
    f << content;
    f.close();
    if (f.fail()) ADD_FAILURE() << "cannot write " << file(name);
}
