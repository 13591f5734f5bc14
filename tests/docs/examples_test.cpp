// Runs every example of README.md and of the manual page man/vorel.1 with the
// built vorel first in PATH and compares what it prints with the output the
// document shows beside it.
//
// README.md: in the sections "## A short tour" and "## Where vorel differs
// from the standard tools", every ```sh or ```bash block is a command and the
// next ```text block is its output. man/vorel.1: in the sections WHERE VOREL
// DIFFERS FROM THE STANDARD TOOLS and EXAMPLES, every .EX block is a
// transcript: a line "$ command", then the lines of its output. Examples
// that use the shell integration source it where it is installed (the
// README names /usr/local/share and /usr/share, the manual its own prefix),
// which is run as the script of the source tree.
//
// The examples of one document run in order in one bash process, in one
// scratch folder, in a new session without a controlling terminal (a key read
// waits for its timeout and takes the default key) but with a terminal as
// standard input, like a reader following along at a prompt.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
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

// The sections whose examples are run, as their headings read.
bool readme_runs(const std::string& heading) {
    return heading == "## A short tour" ||
           heading == "## Where vorel differs from the standard tools";
}
bool man_runs(const std::string& heading) {
    return heading == ".SH EXAMPLES" || heading == ".SH WHERE VOREL DIFFERS FROM THE STANDARD TOOLS";
}
const char separator = '\036';  // between the outputs of two examples

struct Example {
    std::string where;  // file:line, for messages
    std::string command;
    std::string expected;
};

std::vector<Example> readme_examples(const std::string& text) {
    std::vector<Example> examples;
    std::vector<std::string> lines = docs::split_lines(text);
    bool in_tour = false;
    bool pending = false;
    Example current;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("## ", 0) == 0) in_tour = readme_runs(line);
        if (line.rfind("```", 0) != 0) continue;
        std::string fence = line.substr(3);
        std::size_t first = i + 1;
        std::string body;
        for (++i; i < lines.size() && lines[i] != "```"; ++i) body += lines[i] + "\n";
        if (!in_tour) continue;
        std::string where = "README.md:" + std::to_string(first);
        if (fence == "sh" || fence == "bash") {
            if (pending) ADD_FAILURE() << current.where << ": command block without output";
            current = Example{where, body, ""};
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
                examples.push_back(Example{where, plain.substr(2) + "\n", ""});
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

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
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
            command = replace_all(command, installed, integration.string());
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

TEST(DocsExamples, ReadmeTour) {
    run_examples(readme_examples(docs::read_file(docs::source_dir() / "README.md")));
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
            else readme_examples(c.text);
        }
        EXPECT_GT(failures.size(), 0) << c.name;
    }
    // Well-formed input outside the example sections is not run.
    EXPECT_TRUE(readme_examples("## Install\n```sh\nmake install\n```\n").empty());
    std::vector<Example> man = man_examples(
        ".SH NOTES\n.EX\n\\&. x\n.EE\n.SH EXAMPLES\n"
        ".EX\n$ printf \\(aq\\-a\\e\\(aq\nout\n$ true\n.EE\n");
    ASSERT_EQ(man.size(), 2u);
    EXPECT_EQ(man[0].command, "printf '-a\\'\n");
    EXPECT_EQ(man[0].expected, "out\n");
    EXPECT_EQ(man[1].expected, "");
}

}  // namespace
