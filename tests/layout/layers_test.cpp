// The folders of src/ are layers: a folder includes only from itself and from
// the folders below it, so no include goes up and no two folders depend on
// each other in a circle. This test reads every include of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/run_vorel.h"

namespace fs = std::filesystem;

namespace {

// Bottom first.
const std::vector<std::string> layers = {"platform", "io",     "text",   "options", "terminal",
                                         "stages",   "inputs", "output", "console", "env",
                                         "help",     "engine", "cli"};

// The bottom layer makes the system calls and nothing else: it includes
// only system and standard headers (<...>) and its own, so no logic of
// vorel's sits in a platform file, which each build keeps for one system
// only.
const std::string platform_layer = "platform";

// Every include that breaks the layering under `root`, as "file:line: why".
std::vector<std::string> layer_faults(const fs::path& root) {
    std::map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < layers.size(); ++i) rank[layers[i]] = i;
    const std::regex include_re(R"(^\s*#\s*include\s+"([^"/]+)/)");
    const std::regex quoted_re(R"re(^\s*#\s*include\s+"([^"]*)")re");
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
                const std::string where =
                    name + "/" + file.path().filename().string() + ":" + std::to_string(number);
                if (name == platform_layer && std::regex_search(line, m, quoted_re) &&
                    m[1].str().rfind(platform_layer + "/", 0) != 0) {
                    faults.push_back(where + ": platform includes " + m[1].str() +
                                     ", not a system or standard header");
                    continue;
                }
                if (!std::regex_search(line, m, include_re)) continue;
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

// A unit is a header with its source file (a/b.h and a/b.cpp are "a/b").
// Returns the circles of includes between units under `root`, each as
// "a/b -> c/d -> a/b", starting from its smallest unit.
std::vector<std::string> unit_circles(const fs::path& root) {
    const std::regex include_re(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::map<std::string, std::set<std::string>> uses;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(root)) {
        if (!file.is_regular_file()) continue;
        fs::path rel = fs::relative(file.path(), root);
        const std::string unit = rel.replace_extension().generic_string();
        std::set<std::string>& targets = uses[unit];
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include_re)) continue;
            const std::string target = fs::path(m[1].str()).replace_extension().generic_string();
            if (target != unit) targets.insert(target);
        }
    }
    // Depth-first from each unit; a unit on the current path met again
    // closes a circle.
    std::set<std::string> circles;
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& u) {
        state[u] = 1;
        path.push_back(u);
        for (const std::string& t : uses[u]) {
            if (!uses.count(t)) continue;  // a system or outside header
            if (state[t] == 1) {
                std::vector<std::string> c(std::find(path.begin(), path.end(), t), path.end());
                std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
                std::string text;
                for (const std::string& x : c) text += x + " -> ";
                circles.insert(text + c.front());
            } else if (state[t] == 0) {
                visit(t);
            }
        }
        path.pop_back();
        state[u] = 2;
    };
    std::vector<std::string> units;
    for (const auto& [u, targets] : uses) units.push_back(u);
    for (const std::string& u : units)
        if (state[u] == 0) visit(u);
    return {circles.begin(), circles.end()};
}

}  // namespace

TEST(Layers, NoTwoUnitsIncludeEachOther) {
    const std::vector<std::string> circles = unit_circles(fs::path(VOREL_SOURCE_DIR) / "src");
    std::string all;
    for (const std::string& c : circles) all += c + "\n";
    EXPECT_TRUE(circles.empty()) << all;
}

// A header and its source file are one unit: b.cpp including c.h while c.cpp
// includes b.h is a circle, though no header includes another.
TEST(Layers, CircleCheckFollowsSourceFilesToo) {
    TempDir dir;
    fs::create_directories(dir.file("src/text"));
    dir.write("src/text/b.h", "#pragma once\n");
    dir.write("src/text/b.cpp", "#include \"text/b.h\"\n#include \"text/c.h\"\n");
    dir.write("src/text/c.h", "#pragma once\n#include <string>\n");
    dir.write("src/text/c.cpp", "#include \"text/c.h\"\n#include \"text/b.h\"\n");
    dir.write("src/text/d.h", "#pragma once\n#include \"text/c.h\"\n");
    EXPECT_EQ(unit_circles(dir.file("src")), (std::vector<std::string>{"text/b -> text/c -> text/b"}));
}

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

// Not even a header of the layer just above, nor one named without its
// folder: the platform files include the system's headers and each other.
TEST(Layers, CheckHoldsThePlatformToSystemHeaders) {
    TempDir dir;
    fs::create_directories(dir.file("src/platform"));
    fs::create_directories(dir.file("src/io"));
    dir.write("src/platform/files.h",
              "#pragma once\n#include <cstdint>\n#include \"platform/file_identity.h\"\n");
    dir.write("src/platform/file_identity.h", "#pragma once\n#include <windows.h>\n");
    dir.write("src/platform/files_posix.cpp",
              "#include \"platform/files.h\"\n#include \"io/break_flag.h\"\n#include \"helpers.h\"\n");
    dir.write("src/io/break_flag.h", "#pragma once\n#include \"platform/files.h\"\n");
    std::vector<std::string> faults = layer_faults(dir.file("src"));
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "platform/files_posix.cpp:2: platform includes io/break_flag.h, not a system or standard header",
                          "platform/files_posix.cpp:3: platform includes helpers.h, not a system or standard header",
                      }));
}

// The design note lists the layers bottom up; a folder added, removed or
// moved in the order here must be written there too.
TEST(Layers, DesignNoteListsTheLayersInOrder) {
    std::ifstream in(fs::path(VOREL_SOURCE_DIR) / "docs" / "design.md");
    ASSERT_TRUE(in) << "docs/design.md";
    const std::regex row_re(R"(^\| `([a-z]+)/` \|)");
    std::vector<std::string> listed;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, row_re)) listed.push_back(m[1].str());
    }
    EXPECT_EQ(listed, layers);
}
