// The manual page: it must format without a single groff warning, and it must
// describe every option letter, every event code of -x and
// the environment variables that vorel reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "docs/doc_run.h"
#include "options/option_table.h"

namespace {

std::string manual_path() { return (docs::source_dir() / "man" / "vorel.1").string(); }

TEST(DocsManPage, FormatsWithoutWarnings) {
    // groff-base is part of every Debian system; its absence is a broken machine.
    ASSERT_TRUE(docs::have_tool("groff")) << "groff (Debian package groff-base) is missing";
    docs::CommandResult r = docs::run_tool({"groff", "-man", "-ww", "-z", manual_path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << "groff warnings";
    // The page is read in a terminal: formatting for one must not warn either.
    r = docs::run_tool({"sh", "-c", "groff -man -ww -Tutf8 \"$0\" >/dev/null", manual_path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << "groff warnings";
}

// The tags of the .TP paragraphs of one section (or of all sections when
// `section` is empty), with the roff escapes of option names resolved.
std::vector<std::string> paragraph_tags(const std::string& section) {
    std::vector<std::string> lines = docs::split_lines(docs::read_file(manual_path()));
    std::vector<std::string> tags;
    bool inside = section.empty();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind(".SH ", 0) == 0) inside = section.empty() || lines[i] == ".SH " + section;
        if (!inside || lines[i].rfind(".TP", 0) != 0) continue;
        std::string tag;
        for (std::size_t k = 0; k < lines[i + 1].size(); ++k) {
            const std::string& t = lines[i + 1];
            if (t.compare(k, 2, "\\-") == 0) tag += '-', ++k;
            else if (t.compare(k, 4, "\\(ti") == 0) tag += '~', k += 3;
            else if (t.compare(k, 4, "\\(ha") == 0) tag += '^', k += 3;
            else if (t.compare(k, 4, "\\(ga") == 0) tag += '`', k += 3;
            else tag += t[k];
        }
        tags.push_back(tag);
    }
    return tags;
}

TEST(DocsManPage, EveryOptionLetterHasAnEntry) {
    std::set<char> documented;
    for (const std::string& tag : paragraph_tags("OPTIONS")) {
        // A tag such as ".BI -i n \", \" -I n" documents -i and -I.
        for (std::size_t at = tag.find(" -"); at != std::string::npos; at = tag.find(" -", at + 1))
            if (at + 2 < tag.size()) documented.insert(tag[at + 2]);
    }
    std::string letters = std::string(flag_letters) + number_letters + string_letters + "@";
    for (char letter : letters)
        EXPECT_TRUE(documented.count(letter)) << "no entry for the option -" << letter;
}

TEST(DocsManPage, ExitStatusListsEveryEventAndEnvironmentVariable) {
    std::vector<std::string> tags = paragraph_tags("EXIT STATUS");
    std::set<std::string> codes(tags.begin(), tags.end());
    for (int code = 0; code <= 21; ++code)
        EXPECT_TRUE(codes.count(".B " + std::to_string(code))) << "event " << code;
    EXPECT_TRUE(codes.count(".I other")) << "exit values other than 0, 1 and 2";

    std::vector<std::string> env = paragraph_tags("ENVIRONMENT");
    for (const char* name : {"VORELFILES", "VORELENVSIZE", "VORELJOBS", "XDG_RUNTIME_DIR"})
        EXPECT_NE(std::find(env.begin(), env.end(), std::string(".B ") + name), env.end())
            << name;
}

}  // namespace
