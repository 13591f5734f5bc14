// The folders of src/ are layers: a folder includes only from itself and from
// the folders below it, so no include goes up and no two folders depend on
// each other in a circle. This test reads every include of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/run_vorel.h"

namespace fs = std::filesystem;

namespace {

// Bottom first.
const std::vector<std::string> layers = {"io",      "text",   "options", "terminal",
                                         "stages",  "inputs", "output",  "console",
                                         "env",     "help",   "engine",  "cli"};

// Every include that breaks the layering under `root`, as "file:line: why".
std::vector<std::string> layer_faults(const fs::path& root) {
    std::map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < layers.size(); ++i) rank[layers[i]] = i;
    const std::regex include_re(R"(^\s*#\s*include\s+"([^"/]+)/)");
    std::vector<std::string> faults;
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory()) {
            faults.push_back(name + ": a file outside the layer folders");
            continue;
        }
        if (!rank.count(name)) {
            faults.push_back(name + ": a folder missing from the layer list");
            continue;
        }
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            std::ifstream in(file.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include_re)) continue;
                const std::string where =
                    name + "/" + file.path().filename().string() + ":" + std::to_string(number);
                const auto target = rank.find(m[1].str());
                if (target == rank.end())
                    faults.push_back(where + ": includes from an unknown folder " + m[1].str());
                else if (target->second > rank[name])
                    faults.push_back(where + ": " + name + " includes from " + m[1].str() +
                                     ", a higher layer");
            }
        }
    }
    return faults;
}

}  // namespace

TEST(Layers, SourceTreeIncludesOnlyDownwards) {
    const std::vector<std::string> faults = layer_faults(fs::path(VOREL_SOURCE_DIR) / "src");
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

TEST(Layers, CheckFindsUpwardIncludesAndStrayFolders) {
    TempDir dir;
    fs::create_directories(dir.file("src/text"));
    fs::create_directories(dir.file("src/engine"));
    fs::create_directories(dir.file("src/misc"));
    dir.write("src/text/a.h", "#pragma once\n#include <string>\n#include \"text/b.h\"\n");
    dir.write("src/text/b.h", "#pragma once\n\n  #include \"engine/run.h\"\n");
    dir.write("src/engine/run.h", "#include \"text/a.h\"\n#include \"gui/w.h\"\n");
    dir.write("src/misc/m.h", "");
    std::vector<std::string> faults = layer_faults(dir.file("src"));
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "engine/run.h:2: includes from an unknown folder gui",
                          "misc: a folder missing from the layer list",
                          "text/b.h:3: text includes from engine, a higher layer",
                      }));
}
