// Installation and the Debian package: `cmake --install --strip` puts the
// program (without its debug information), its manual page, the
// completions, the shell integration, the licence and the examples in the
// places that the table of docs/install.md names, and `cpack -G
// DEB` builds a package that unpacks (into a scratch root, never onto the
// machine) to a vorel that runs. The installed manual names the files of
// its own prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "docs/doc_run.h"
#include "docs/doc_text.h"

namespace {

namespace fs = std::filesystem;

// What the help of the binary under test says; an installed copy must say
// the same.
std::string help_of(const fs::path& binary) {
    docs::CommandResult r = docs::run_tool({binary.string(), "-h"});
    EXPECT_EQ(r.status, 0) << binary;
    return r.out;
}

// The manual page as installed: compressed (as Debian wants it) or plain.
std::string installed_manual(const fs::path& man1, std::string& problem) {
    if (fs::exists(man1 / "vorel.1.gz")) {
        docs::CommandResult r = docs::run_tool({"gzip", "-dc", (man1 / "vorel.1.gz").string()});
        if (r.status != 0) problem = "vorel.1.gz does not decompress: " + r.out;
        return r.out;
    }
    if (fs::exists(man1 / "vorel.1")) return docs::read_file(man1 / "vorel.1");
    problem = "no manual page in " + man1.string();
    return "";
}

// How an install was made: a plain `cmake --install`, or the Debian package.
enum class Kind { Local, Debian };

// The install table of docs/install.md: for each file, its place under
// /usr/local and in the Debian package.
std::vector<std::pair<std::string, std::string>> documented_install_places() {
    std::vector<std::pair<std::string, std::string>> places;
    std::vector<std::string> lines =
        docs::split_lines(docs::read_file(docs::source_dir() / "docs" / "install.md"));
    bool inside = false;
    for (const std::string& line : lines) {
        if (line.rfind("## ", 0) == 0) inside = line == "## Where the files land";
        std::vector<std::string> cells = docs::table_cells(line);
        if (!inside || cells.size() != 3) continue;
        std::string local = docs::code_span(cells[1]), debian = docs::code_span(cells[2]);
        if (local.rfind("/usr/local/", 0) == 0 && debian.rfind("/usr/", 0) == 0)
            places.emplace_back(local, debian);
    }
    return places;
}

// Checks the tree installed into `root` for the prefix `prefix` as the
// installed files name it (`root` itself for a plain install, /usr in the
// package).
void expect_installed_tree(const fs::path& root, const std::string& prefix, Kind kind) {
    const fs::path bin = root / "bin" / "vorel";
    ASSERT_TRUE(fs::exists(bin)) << bin;
    EXPECT_NE(fs::status(bin).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(help_of(bin), help_of(VOREL_BINARY));

    const std::string zsh_dir =
        kind == Kind::Local ? "share/zsh/site-functions" : "share/zsh/vendor-completions";
    const std::string other_zsh_dir =
        kind == Kind::Local ? "share/zsh/vendor-completions" : "share/zsh/site-functions";
    std::string problem;
    std::string manual = installed_manual(root / "share" / "man" / "man1", problem);
    EXPECT_EQ(problem, "");
    std::string expected = docs::read_file(docs::source_dir() / "man" / "vorel.1");
    expected = docs::replace_all(expected, "@CMAKE_INSTALL_FULL_DATADIR@", prefix + "/share");
    expected = docs::replace_all(expected, "@VOREL_ZSH_COMPLETION_DIR@", prefix + "/" + zsh_dir);
    EXPECT_TRUE(manual == expected)
        << "the installed manual page is not man/vorel.1 with the paths of " << prefix;
    // Every installed file that the page names lies under its prefix.
    for (const std::string& line : docs::split_lines(manual)) {
        std::size_t at = line.find("/share/");
        if (line.rfind(".\\\"", 0) == 0 || at == std::string::npos) continue;
        std::size_t start = line.rfind(' ', at);
        std::string path = line.substr(start == std::string::npos ? 0 : start + 1);
        EXPECT_EQ(path.rfind(prefix + "/share/", 0), 0u) << "the manual names " << line;
    }

    struct Copy {
        std::string installed;
        const char* source;
    };
    const Copy copies[] = {
        {"share/bash-completion/completions/vorel", "completion/vorel.bash"},
        {zsh_dir + "/_vorel", "completion/_vorel"},
        {"share/vorel/vorel-env.sh", "scripts/vorel-env.sh"},
        {"share/doc/vorel/copyright", "LICENSE"},
        {"share/doc/vorel/examples/triage.sh", "examples/triage.sh"},
        {"share/doc/vorel/README.md", "README.md"},
        {"share/doc/vorel/docs/tour.md", "docs/tour.md"},
    };
    for (const Copy& c : copies) {
        ASSERT_TRUE(fs::exists(root / c.installed)) << c.installed;
        EXPECT_TRUE(docs::read_file(root / c.installed) ==
                    docs::read_file(docs::source_dir() / c.source))
            << c.installed << " is not a copy of " << c.source;
    }
    EXPECT_FALSE(fs::exists(root / other_zsh_dir)) << other_zsh_dir;

    // docs/install.md says where each file lands.
    std::vector<std::pair<std::string, std::string>> places = documented_install_places();
    EXPECT_GE(places.size(), 7u) << "the install table of docs/install.md lost its rows";
    for (const auto& [local, debian] : places) {
        std::string named = kind == Kind::Local ? local.substr(std::string("/usr/local").size())
                                                : debian.substr(std::string("/usr").size());
        EXPECT_TRUE(fs::exists(root.string() + named)) << "docs/install.md names " << named;
    }
}

// True when the ELF file holds a section of debug information: its name
// stands in the section names' table, which `strip` rewrites without it.
bool has_debug_info(const fs::path& binary) {
    return docs::read_file(binary).find(".debug_info") != std::string::npos;
}

// The install that the README and docs/install.md give.
TEST(DocsPackaging, InstallPutsEveryFileInItsPlace) {
    TempDir dir;
    docs::CommandResult r = docs::run_tool({VOREL_CMAKE_COMMAND, "--install", VOREL_BUILD_DIR,
                                            "--strip", "--prefix", dir.file("p")});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_installed_tree(dir.file("p"), dir.file("p"), Kind::Local);
    EXPECT_FALSE(has_debug_info(fs::path(dir.file("p")) / "bin" / "vorel"))
        << "`cmake --install --strip` left the debug information in the program";
}

// The commands of the documents: the README installs stripped, and so does
// docs/install.md.
TEST(DocsPackaging, DocumentsInstallStripped) {
    for (const char* doc : {"README.md", "docs/install.md"}) {
        std::string text = docs::read_file(docs::source_dir() / doc);
        EXPECT_NE(text.find("\ncmake --install build --strip\n"), std::string::npos)
            << doc << " does not give `cmake --install build --strip`";
        EXPECT_NE(text.find("`bash-completion` package"), std::string::npos)
            << doc << " does not say that bash completion needs the bash-completion package";
    }
}

TEST(DocsPackaging, DebianPackageUnpacksAndRuns) {
    if (!docs::have_tool("dpkg-deb") || !docs::have_tool("dpkg-shlibdeps") ||
        !fs::exists(VOREL_CPACK_COMMAND))
        GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps (dpkg-dev) is missing";
    TempDir dir;
    const fs::path out = dir.file("out");
    docs::CommandResult r = docs::run_tool(
        {VOREL_CPACK_COMMAND, "-G", "DEB", "--config",
         (fs::path(VOREL_BUILD_DIR) / "CPackConfig.cmake").string(), "-B", out.string()},
        dir.path);
    ASSERT_EQ(r.status, 0) << r.out;

    fs::path deb;
    for (const fs::directory_entry& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << "no .deb in " << out << ":\n" << r.out;

    // Control fields: the dependencies come from the binary's libraries.
    r = docs::run_tool({"dpkg-deb", "-f", deb.string(), "Package", "Maintainer", "Depends"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Package: vorel\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Maintainer: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("libc6"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("libtinfo"), std::string::npos) << r.out;

    const fs::path root = dir.file("root");
    r = docs::run_tool({"dpkg-deb", "-x", deb.string(), root.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_installed_tree(root / "usr", "/usr", Kind::Debian);
}

}  // namespace
