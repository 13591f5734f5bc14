// Installation and the Debian package: `cmake --install` puts the program,
// its manual page, the bash completion and the shell integration in the
// standard places, and `cpack -G DEB` builds a package that unpacks (into a
// scratch root, never onto the machine) to a vorel that runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docs/doc_run.h"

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

// Checks the installed tree under `prefix` (/usr/local-like layout).
void expect_installed_tree(const fs::path& prefix) {
    const fs::path bin = prefix / "bin" / "vorel";
    ASSERT_TRUE(fs::exists(bin)) << bin;
    EXPECT_NE(fs::status(bin).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(help_of(bin), help_of(VOREL_BINARY));

    std::string problem;
    std::string manual = installed_manual(prefix / "share" / "man" / "man1", problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(manual == docs::read_file(docs::source_dir() / "man" / "vorel.1"))
        << "the installed manual page is not man/vorel.1 (is the build up to date?)";

    struct Copy {
        const char* installed;
        const char* source;
    };
    const Copy copies[] = {
        {"share/bash-completion/completions/vorel", "completion/vorel.bash"},
        {"share/vorel/vorel-env.sh", "scripts/vorel-env.sh"},
    };
    for (const Copy& c : copies) {
        ASSERT_TRUE(fs::exists(prefix / c.installed)) << c.installed;
        EXPECT_TRUE(docs::read_file(prefix / c.installed) ==
                    docs::read_file(docs::source_dir() / c.source))
            << c.installed << " is not a copy of " << c.source;
    }
}

TEST(DocsPackaging, InstallPutsEveryFileInItsPlace) {
    TempDir dir;
    docs::CommandResult r = docs::run_tool(
        {VOREL_CMAKE_COMMAND, "--install", VOREL_BUILD_DIR, "--prefix", dir.file("p")});
    ASSERT_EQ(r.status, 0) << r.out;
    expect_installed_tree(dir.file("p"));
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
    expect_installed_tree(root / "usr");
}

}  // namespace
