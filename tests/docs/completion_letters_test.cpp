// The shell completions keep their own copies of the option letters. Each is
// held to the option table: every letter offered with its kind, file names
// behind exactly the letters whose value names a file, and the letter
// classes that the completion parses option strings with, so that a letter
// added to the table or to a completion alone fails here.
//
// A completion is read by a function of its own into CompletionLetters;
// another completion file joins by adding its reader to completion_files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "docs/doc_run.h"
#include "options/option_table.h"

namespace {

namespace fs = std::filesystem;

struct CompletionLetters {
    bool read = false;
    std::string offered;                 // letters offered with a gloss
    std::map<char, char> shown_kind;     // letter -> the kind its gloss shows
    std::string file_letters;            // letters completed with file names
    // The letter classes the completion recognises option strings with,
    // when it keeps them.
    std::optional<std::string> flags, numbers, strings;
};

// The bash completion: its variables, printed by bash itself. A gloss reads
// "-X*  text": the letter, then '*' for a string value, '#' or '?' for a
// number, a blank for none.
CompletionLetters read_bash(const fs::path& file) {
    const std::string script =
        "source \"$1\" || exit 9\n"
        "printf '%s\\n' \"$_vorel_flags\" \"$_vorel_numbers\" \"$_vorel_strings\" "
        "\"$_vorel_file_letters\" \"${_vorel_glosses[@]}\"\n";
    docs::CommandResult r = docs::run_command(
        {"bash", "--norc", "--noprofile", "-c", script, "bash", file.string()},
        {"PATH=/usr/bin:/bin", "LC_ALL=C"}, {});
    CompletionLetters c;
    const std::vector<std::string> lines = docs::split_lines(r.out);
    if (r.status != 0 || lines.size() < 4) return c;
    c.read = true;
    c.flags = lines[0];
    c.numbers = lines[1];
    c.strings = lines[2];
    c.file_letters = lines[3];
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const std::string& g = lines[i];
        if (g.size() < 3 || g[0] != '-') {
            ADD_FAILURE() << "a gloss that does not start with its option: " << g;
            continue;
        }
        c.offered += g[1];
        c.shown_kind[g[1]] = g[2];
    }
    return c;
}

struct CompletionFile {
    const char* path;  // in the source tree
    CompletionLetters (*read)(const fs::path&);
};

const CompletionFile completion_files[] = {
    {"completion/vorel.bash", read_bash},
};

std::string sorted(std::string s) {
    std::sort(s.begin(), s.end());
    return s;
}

std::string table_letters(bool (*take)(const OptionInfo&)) {
    std::string out;
    for (const OptionInfo& o : option_table)
        if (take(o)) out += o.letter;
    return sorted(out);
}

// The kinds a gloss may show for a letter of the table.
bool kind_shown(OptionKind kind, char shown) {
    switch (kind) {
    case OptionKind::String: return shown == '*';
    case OptionKind::Number: return shown == '#' || shown == '?';
    case OptionKind::Flag:
    case OptionKind::Last: return shown == ' ';
    case OptionKind::None: break;
    }
    return false;
}

class CompletionLettersMatchTable : public ::testing::TestWithParam<CompletionFile> {};

TEST_P(CompletionLettersMatchTable, LettersKindsAndFileLetters) {
    const CompletionFile& f = GetParam();
    const CompletionLetters c = f.read(docs::source_dir() / f.path);
    ASSERT_TRUE(c.read) << f.path << " could not be read";

    EXPECT_EQ(sorted(c.offered), table_letters([](const OptionInfo&) { return true; }))
        << f.path << ": the letters offered";
    for (const OptionInfo& o : option_table) {
        auto shown = c.shown_kind.find(o.letter);
        if (shown == c.shown_kind.end()) continue;  // reported above
        EXPECT_TRUE(kind_shown(o.kind, shown->second))
            << f.path << ": -" << o.letter << " shown as '" << shown->second << "'";
    }
    EXPECT_EQ(sorted(c.file_letters), table_letters([](const OptionInfo& o) { return o.names_file; }))
        << f.path << ": the letters followed by file names";

    const struct {
        const std::optional<std::string>& kept;
        OptionKind kind;
    } classes[] = {{c.flags, OptionKind::Flag},
                   {c.numbers, OptionKind::Number},
                   {c.strings, OptionKind::String}};
    for (const auto& k : classes) {
        if (!k.kept) continue;
        std::string want;
        for (const OptionInfo& o : option_table)
            if (o.kind == k.kind) want += o.letter;
        EXPECT_EQ(sorted(*k.kept), sorted(want)) << f.path << ": letter class " << int(k.kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CompletionLettersMatchTable, ::testing::ValuesIn(completion_files),
                         [](const auto& info) {
                             std::string name = fs::path(info.param.path).filename().string();
                             std::replace_if(name.begin(), name.end(),
                                             [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

}  // namespace
