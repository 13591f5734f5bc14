// The command-line tokenizer of command files on arbitrary text. Inputs are
// kept below the size that could hold more tokens than a command line may.
#include <string>

#include "fuzz_support.h"
#include "cli/command_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 60000) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> tokens = tokenize_command_line(text);
    // Tokens are made of the text's bytes: never longer than the text, never
    // more of them than could be separated in it.
    std::size_t total = 0;
    for (const std::string& t : tokens) total += t.size();
    FUZZ_CHECK(total <= size);
    FUZZ_CHECK(tokens.size() <= size);
    // Without quotes and backslashes, tokens are exactly the blank-separated
    // words.
    if (text.find_first_of("\"\\") == std::string_view::npos) {
        std::string rebuilt, words;
        for (const std::string& t : tokens) {
            FUZZ_CHECK(!t.empty());
            FUZZ_CHECK(t.find_first_of(" \t\n") == std::string::npos);
            rebuilt += t;
        }
        for (char c : text)
            if (c != ' ' && c != '\t' && c != '\n') words.push_back(c);
        FUZZ_CHECK(rebuilt == words);
    }
    return 0;
}
