// Runs every example of README.md, of the pages of docs/ and of the manual
// page man/vorel.1 with the built vorel first in PATH and compares what it
// prints with the output the document shows beside it.
//
// Markdown documents (the README and docs/*.md, listed below with the
// sections that hold their examples): in those sections every ```sh or
// ```bash block is a command and the next ```text block is its output; any
// other fenced block there is an error. Every docs/*.md page is either
// listed or named as a page without examples, so a new page cannot go
// unrun. man/vorel.1: in the sections WHERE VOREL DIFFERS FROM THE
// STANDARD TOOLS and EXAMPLES, every .EX block is a transcript: a line
// "$ command", then the lines of its output. Examples that use the shell
// integration source it where it is installed (the Markdown documents name
// /usr/local/share and /usr/share, the manual its own prefix), which is run
// as the script of the source tree.
//
// The examples of one document run in order in one bash process, in a
// scratch folder of their own, in a new session without a controlling
// terminal (a key read waits for its timeout and takes the default key) but
// with a terminal as standard input, like a reader following along at a
// prompt.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "docs/doc_run.h"
#include "docs/doc_text.h"

namespace {

namespace fs = std::filesystem;

// Where the documents source the shell integration from.
const char* const installed_integrations[] = {
    "/usr/local/share/vorel/vorel-env.sh",
    "/usr/share/vorel/vorel-env.sh",
    "@CMAKE_INSTALL_FULL_DATADIR@/vorel/vorel-env.sh",
};

// The Markdown documents whose examples are run, with the headings of the
// sections that hold them ("" for the whole document). Each named section
// must hold an example, so a heading that is renamed cannot drop its
// examples quietly.
struct Document {
    const char* path;  // from the source folder
    std::vector<std::string> sections;
};
// For the test's name in messages.
void PrintTo(const Document& d, std::ostream* os) { *os << d.path; }

const Document documents[] = {
    {"README.md", {"## A short tour", "## The order of the stages", "## Traps"}},
    {"docs/tour.md", {""}},
    {"docs/exit-status.md", {""}},
    {"docs/environment.md", {""}},
    {"docs/differences.md", {""}},
    {"docs/performance.md", {"## Several processes: GNU parallel"}},
};
// The pages of docs/ whose command blocks are instructions (installing,
// building, measuring), not examples with an output.
const char* const pages_without_examples[] = {
    "docs/install.md", "docs/testing.md", "docs/bench.md", "docs/design.md",
};

bool man_runs(const std::string& heading) {
    return heading == ".SH EXAMPLES" || heading == ".SH WHERE VOREL DIFFERS FROM THE STANDARD TOOLS";
}
const char separator = '\036';  // between the outputs of two examples

struct Example {
    std::string where;    // file:line, for messages
    std::string section;  // the heading it stands under ("" before any)
    std::string command;
    std::string expected;
};

// The examples of a Markdown document in the given sections ({""}: all).
std::vector<Example> markdown_examples(const std::string& text, const std::string& name,
                                       const std::vector<std::string>& sections) {
    const bool whole = sections.size() == 1 && sections[0].empty();
    std::vector<Example> examples;
    std::vector<std::string> lines = docs::split_lines(text);
    std::string heading;
    bool runs = whole;
    bool pending = false;
    Example current;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("## ", 0) == 0) {
            heading = line;
            runs = whole || std::find(sections.begin(), sections.end(), line) != sections.end();
        }
        if (line.rfind("```", 0) != 0) continue;
        std::string fence = line.substr(3);
        std::size_t first = i + 1;
        std::string body;
        for (++i; i < lines.size() && lines[i] != "```"; ++i) body += lines[i] + "\n";
        if (!runs) continue;
        std::string where = name + ":" + std::to_string(first);
        if (fence == "sh" || fence == "bash") {
            if (pending) ADD_FAILURE() << current.where << ": command block without output";
            current = Example{where, heading, body, ""};
            pending = true;
        } else if (fence == "text") {
            if (!pending) {
                ADD_FAILURE() << where << ": output block without a command";
                continue;
            }
            current.expected = body;
            examples.push_back(current);
            pending = false;
        } else {
            ADD_FAILURE() << where << ": unexpected block ```" << fence << " among the examples";
        }
    }
    if (pending) ADD_FAILURE() << current.where << ": command block without output";
    if (!whole)
        for (const std::string& section : sections)
            if (std::none_of(examples.begin(), examples.end(),
                             [&](const Example& e) { return e.section == section; }))
                ADD_FAILURE() << name << ": no example in the section \"" << section << "\"";
    return examples;
}

std::vector<Example> man_examples(const std::string& text) {
    std::vector<Example> examples;
    std::vector<std::string> lines = docs::split_lines(text);
    bool in_examples = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind(".SH", 0) == 0) in_examples = man_runs(line);
        if (line != ".EX") continue;
        bool have_command = false;
        for (++i; i < lines.size() && lines[i] != ".EE"; ++i) {
            if (!in_examples) continue;
            std::string where = "man/vorel.1:" + std::to_string(i + 1);
            std::string error;
            std::string plain = docs::roff_unescape(lines[i], error);
            if (!error.empty()) ADD_FAILURE() << where << ": " << error;
            if (plain.rfind("$ ", 0) == 0) {
                examples.push_back(Example{where, "", plain.substr(2) + "\n", ""});
                have_command = true;
            } else if (!have_command) {
                ADD_FAILURE() << where << ": example output before any \"$ \" command";
            } else {
                examples.back().expected += plain + "\n";
            }
        }
    }
    return examples;
}

// Runs the examples in one shell and compares each output.
void run_examples(const std::vector<Example>& examples) {
    ASSERT_FALSE(examples.empty());
    const fs::path integration = docs::source_dir() / "scripts" / "vorel-env.sh";
    ASSERT_TRUE(fs::exists(integration));

    TempDir scratch;
    ASSERT_FALSE(scratch.path.empty());
    fs::path work = scratch.file("work"), home = scratch.file("home"),
             runtime = scratch.file("run");
    for (const fs::path& p : {work, home, runtime}) fs::create_directory(p);
    chmod(runtime.c_str(), 0700);

    std::string script;
    for (const Example& e : examples) {
        std::string command = e.command;
        for (const char* installed : installed_integrations)
            command = docs::replace_all(command, installed, integration.string());
        script += command + "printf '\\036'\n";
    }
    std::vector<std::string> env = docs::with_sanitizer_env({
        "PATH=" + docs::binary_dir().string() + ":/usr/local/bin:/usr/bin:/bin",
        "HOME=" + home.string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
        "LC_ALL=C",
    });
    // Standard input is a terminal, as at a prompt: an example that reads it
    // without being given lines would wait there, so it fails here.
    docs::CommandResult r = docs::run_command({"bash", "--norc", "--noprofile", "-c", script}, env,
                                              work.string(), std::chrono::seconds(60),
                                              docs::Stdin::IdleTerminal);
    ASSERT_FALSE(r.timed_out) << "the examples did not finish (one waits for the terminal?); output so far:\n"
                              << r.out;

    std::vector<std::string> outputs;
    std::size_t from = 0;
    for (std::size_t at; (at = r.out.find(separator, from)) != std::string::npos; from = at + 1)
        outputs.push_back(r.out.substr(from, at - from));
    ASSERT_EQ(outputs.size(), examples.size())
        << "not every example ran to its end; output:\n" << r.out;
    for (std::size_t k = 0; k < examples.size(); ++k)
        EXPECT_EQ(outputs[k], examples[k].expected)
            << examples[k].where << ": the output of\n" << examples[k].command;
}

class DocsDocumentExamples : public ::testing::TestWithParam<Document> {};

TEST_P(DocsDocumentExamples, RunAsShown) {
    const Document& d = GetParam();
    std::string text = docs::read_file(docs::source_dir() / d.path);
    ASSERT_FALSE(text.empty()) << d.path;
    run_examples(markdown_examples(text, d.path, d.sections));
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsDocumentExamples, ::testing::ValuesIn(documents),
                         [](const ::testing::TestParamInfo<Document>& info) {
                             std::string name = info.param.path;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A page of docs/ with a command block is either run or known to hold only
// instructions; a page that is neither would keep examples nobody checks.
TEST(DocsExamples, EveryPageWithCommandsIsAccountedFor) {
    std::vector<std::string> known;
    for (const Document& d : documents) known.push_back(d.path);
    for (const char* p : pages_without_examples) known.push_back(p);
    std::size_t pages = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(docs::source_dir() / "docs")) {
        if (e.path().extension() != ".md") continue;
        ++pages;
        std::string name = "docs/" + e.path().filename().string();
        std::string text = docs::read_file(e.path());
        bool commands = text.find("```sh\n") != std::string::npos ||
                        text.find("```bash\n") != std::string::npos;
        bool listed = std::find(known.begin(), known.end(), name) != known.end();
        EXPECT_TRUE(listed || !commands)
            << name << " holds command blocks but is neither run nor listed as a page "
               "without examples";
    }
    EXPECT_GT(pages, 0u);
    // Every listed page exists.
    for (const std::string& name : known)
        EXPECT_TRUE(fs::exists(docs::source_dir() / name)) << name;
}

TEST(DocsExamples, ManualPage) {
    run_examples(man_examples(docs::read_file(docs::source_dir() / "man" / "vorel.1")));
}

// The parsers themselves: a document whose example lost its output, or that
// uses an escape the runner would misread, must fail rather than pass quietly.
TEST(DocsExamples, MalformedDocumentsAreReported) {
    struct Case {
        const char* name;
        bool manual;
        std::string text;
    };
    const Case cases[] = {
        {"readme command without output", false,
         "## A short tour\n```sh\nvorel -h\n```\n### Next\n```sh\nvorel\n```\n```text\n```\n"},
        {"readme output without command", false, "## A short tour\n```text\nx\n```\n"},
        {"readme other block among examples", false,
         "## A short tour\n```\nplain\n```\n```sh\nvorel\n```\n```text\n```\n"},
        {"readme run section without examples", false,
         "## A short tour\nNothing to run.\n## Install\n```sh\nmake\n```\n```text\n```\n"},
        {"man output before command", true, ".SH EXAMPLES\n.EX\nx\n$ vorel\n.EE\n"},
        {"man unknown escape", true, ".SH EXAMPLES\n.EX\n$ vorel \\fBx\n.EE\n"},
    };
    for (const Case& c : cases) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            if (c.manual) man_examples(c.text);
            else markdown_examples(c.text, "README.md", {"## A short tour"});
        }
        EXPECT_GT(failures.size(), 0) << c.name;
    }
    // Well-formed input outside the example sections is not run.
    std::vector<Example> tour = markdown_examples(
        "## Install\n```sh\nmake install\n```\n## Tour\n```sh\nvorel\n```\n```text\n```\n",
        "README.md", {"## Tour"});
    ASSERT_EQ(tour.size(), 1u);
    EXPECT_EQ(tour[0].command, "vorel\n");
    // A whole page runs every section, the ones before any heading too.
    std::vector<Example> page = markdown_examples(
        "# Page\n```sh\necho a\n```\n```text\na\n```\n## Part\n```bash\necho b\n```\n```text\nb\n```\n",
        "docs/page.md", {""});
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].command, "echo a\n");
    EXPECT_EQ(page[1].expected, "b\n");
    EXPECT_EQ(page[1].section, "## Part");
    std::vector<Example> man = man_examples(
        ".SH NOTES\n.EX\n\\&. x\n.EE\n.SH EXAMPLES\n"
        ".EX\n$ printf \\(aq\\-a\\e\\(aq\nout\n$ true\n.EE\n");
    ASSERT_EQ(man.size(), 2u);
    EXPECT_EQ(man[0].command, "printf '-a\\'\n");
    EXPECT_EQ(man[0].expected, "out\n");
    EXPECT_EQ(man[1].expected, "");
}

}  // namespace
