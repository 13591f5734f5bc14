// The table "Coming from grep, sed, cut, head and nl" of the README: every
// row runs its standard-tool idiom and its vorel form on the files that the
// section's set-up block makes. Where the row's last column says "same" the
// two outputs must be equal byte for byte, "same lines" the same lines in
// any order; where it says "differs" they must differ. The manual page's
// section of that name must show the same pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "docs/doc_run.h"
#include "docs/doc_text.h"

namespace {

namespace fs = std::filesystem;

const char* const readme_heading = "## Coming from grep, sed, cut, head and nl";
const char* const man_heading = ".SH COMING FROM GREP, SED, CUT, HEAD AND NL";

struct Row {
    std::string where;  // README.md:line
    std::string tool;   // the standard tools' command
    std::string vorel;  // vorel's
    std::string verdict;
};

struct Table {
    std::string setup;  // the commands that make the files
    std::vector<Row> rows;
};

Table readme_table() {
    Table table;
    std::vector<std::string> lines =
        docs::split_lines(docs::read_file(docs::source_dir() / "README.md"));
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("## ", 0) == 0) inside = lines[i] == readme_heading;
        if (!inside) continue;
        if (lines[i] == "```sh" && table.setup.empty()) {
            for (++i; i < lines.size() && lines[i] != "```"; ++i) table.setup += lines[i] + "\n";
            continue;
        }
        std::vector<std::string> cells = docs::table_cells(lines[i]);
        if (cells.size() != 3 || cells[0].rfind('`', 0) != 0) continue;  // header, rule
        table.rows.push_back(Row{"README.md:" + std::to_string(i + 1), docs::code_span(cells[0]),
                                 docs::code_span(cells[1]), cells[2]});
    }
    return table;
}

// The pairs of the manual's section: a .TP paragraph whose tag and first
// body line are each one bold argument, the tool's command and vorel's.
std::vector<std::pair<std::string, std::string>> man_pairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> lines =
        docs::split_lines(docs::read_file(docs::source_dir() / "man" / "vorel.1"));
    auto bold = [](const std::string& line, std::string& error) {
        if (line.size() < 5 || line.rfind(".B \"", 0) != 0 || line.back() != '"') {
            error = "not a .B \"...\" line: " + line;
            return std::string();
        }
        return docs::roff_unescape(line.substr(4, line.size() - 5), error);
    };
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0) inside = lines[i] == man_heading;
        if (!inside || lines[i] != ".TP" || i + 2 >= lines.size()) continue;
        std::string error;
        std::string tool = bold(lines[i + 1], error), vorel = bold(lines[i + 2], error);
        EXPECT_EQ(error, "") << "man/vorel.1:" << i + 2;
        pairs.emplace_back(tool, vorel);
    }
    return pairs;
}

std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines = docs::split_lines(text);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(DocsComingFrom, EveryIdiomMatchesOrDiffersAsTheTableSays) {
    Table table = readme_table();
    ASSERT_FALSE(table.setup.empty()) << "no set-up block in the section";
    ASSERT_GE(table.rows.size(), 16u) << "the table lost its rows";

    TempDir scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::vector<std::string> env = docs::with_sanitizer_env({
        "PATH=" + docs::binary_dir().string() + ":/usr/local/bin:/usr/bin:/bin",
        "LC_ALL=C",
    });
    auto run = [&](const std::string& command) {
        return docs::run_command({"bash", "--norc", "--noprofile", "-c", command}, env,
                                 scratch.path, std::chrono::seconds(60));
    };
    docs::CommandResult made = run("set -e\n" + table.setup);
    ASSERT_EQ(made.status, 0) << made.out;

    for (const Row& row : table.rows) {
        SCOPED_TRACE(row.where + ": " + row.tool + "  /  " + row.vorel);
        ASSERT_FALSE(row.tool.empty());
        ASSERT_EQ(row.vorel.rfind("vorel ", 0), 0u) << "the second column is vorel's form";
        docs::CommandResult tool = run(row.tool), vorel = run(row.vorel);
        ASSERT_FALSE(tool.timed_out || vorel.timed_out);
        EXPECT_EQ(tool.status, 0) << tool.out;
        // A form that fails or writes nothing would "differ" for the wrong reason.
        EXPECT_NE(vorel.status, 1) << vorel.out;
        EXPECT_FALSE(vorel.out.empty());
        if (row.verdict.rfind("same lines", 0) == 0) {
            EXPECT_EQ(sorted_lines(tool.out), sorted_lines(vorel.out));
        } else if (row.verdict.rfind("same", 0) == 0) {
            EXPECT_EQ(tool.out, vorel.out);
        } else if (row.verdict.rfind("differs", 0) == 0) {
            EXPECT_NE(tool.out, vorel.out);
        } else {
            ADD_FAILURE() << "the last column starts with neither \"same\" nor \"differs\"";
        }
    }
}

TEST(DocsComingFrom, ManualShowsTheSamePairs) {
    std::vector<std::pair<std::string, std::string>> readme;
    for (const Row& row : readme_table().rows) readme.emplace_back(row.tool, row.vorel);
    ASSERT_FALSE(readme.empty());
    EXPECT_EQ(man_pairs(), readme);
}

}  // namespace
