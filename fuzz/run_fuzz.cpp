// A whole run in-process: run_filter on arbitrary arguments with the text
// section as standard input (from a pipe) and as the files of a small
// working folder. The run is kept inside that folder: inputs that name files
// outside it, environment editing (-=), keys (-$), screen actions (-&) and
// tunes (-z/-Z) are refused, standard output goes to /dev/null, the console
// has no terminal. Each run must release every block it allocated.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/run_filter.h"
#include "cli/segments.h"
#include "fuzz_support.h"
#include "io/counted_alloc.h"
#include "io/line_reader.h"
#include "inputs/file_names.h"
#include "io/out_stream.h"
#include "stages/replace.h"
#include "support/stage_run.h"

namespace {
namespace fs = std::filesystem;

std::string work_folder;

bool stays_inside(std::string_view name) {
    return name.empty() || (name[0] != '/' && name.find("..") == std::string_view::npos);
}

bool acceptable(const OptionLists& lists) {
    for (const OptNode& n : lists.numbers)
        if (n.letter == '=' || n.letter == '&' || n.letter == 'z' || n.letter == 'Z') return false;
    if (has_letter(lists.strings, '$')) return false;
    for (char letter : {'f', '^', 'u', 'U'})
        for (const OptNode& n : file_name_values(lists, letter, OptList{}))
            if (!stays_inside(n.text)) return false;
    OptList patterns = select_letter(lists.strings, 'F');
    for (OptNode& n : patterns) backslashes_to_slashes(n.text);
    split_double_slash(patterns, ';');
    for (const OptNode& n : patterns)
        if (!stays_inside(n.text)) return false;
    return true;
}

void write_file(const std::string& name, std::string_view content) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    while (!content.empty()) {
        ssize_t w = ::write(fd, content.data(), content.size());
        if (w <= 0) std::abort();
        content.remove_prefix(static_cast<std::size_t>(w));
    }
    ::close(fd);
}

// The working folder afresh: a few files and folders; a.txt and sub/c.txt
// are written with the text before each run.
void lay_out_folder() {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(work_folder, ec))
        fs::remove_all(e.path(), ec);
    fs::create_directories(work_folder + "/sub/deep", ec);
    write_file(work_folder + "/B.TXT", "one\ntwo\nthree\n");
    write_file(work_folder + "/sub/deep/d", std::string_view("x\r\ny\0z\x1aw", 8));
}

// Standard input reads the text from a pipe, from its start.
void feed_standard_input(std::string_view text) {
    if (text.size() > 60000) text = text.substr(0, 60000);  // fits the pipe
    int p[2];
    if (::pipe(p) != 0) std::abort();
    while (!text.empty()) {
        ssize_t w = ::write(p[1], text.data(), text.size());
        if (w <= 0) std::abort();
        text.remove_prefix(static_cast<std::size_t>(w));
    }
    ::close(p[1]);
    ::dup2(p[0], 0);
    ::close(p[0]);
    TextInput& in = standard_input();
    in.fd = 0;
    in.pos = in.end = 0;
    in.at_eof = false;
    in.read_budget = static_cast<std::size_t>(-1);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_silent_console();
    char root[] = "/tmp/vorel-fuzz-XXXXXX";
    if (!::mkdtemp(root)) std::abort();
    work_folder = std::string(root) + "/w";
    fs::create_directories(work_folder);
    static std::string root_folder = root;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(root_folder, ec);
    });
    if (::chdir(work_folder.c_str()) != 0) std::abort();
    int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null_fd, 1);
    standard_error().fd = null_fd;  // the run's messages; libFuzzer keeps fd 2
    // The blocks that live for the whole process come first, so that every
    // run afterwards must leave the count where it found it.
    feed_standard_input("x\n");
    std::string_view ignored;
    (void)read_line(standard_input(), ignored);
    (void)run_stage<ReplaceStage>({"-qa", "-rb"}, "a");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in = split_fuzz_input(data, size, 32);
    OptionLists lists = build_option_lists(in.args);
    if (!acceptable(lists)) return 0;
    ReplaceSettings replace = read_replace_settings(lists);
    std::size_t length = in.text.size() + 64;
    if (!replacement_bounded(replace, length, std::size_t{1} << 22)) return 0;
    const std::size_t prefix = join_texts(select_letter(lists.strings, 'A')).size();
    if (length * (prefix + 1) > (std::size_t{1} << 24)) return 0;

    // Only a -^ file changes the folder; it is laid out again after such a
    // run.
    static bool folder_dirty = true;
    if (folder_dirty) lay_out_folder();
    folder_dirty = has_letter(lists.strings, '^');
    write_file(work_folder + "/a.txt", in.text);
    write_file(work_folder + "/sub/c.txt", in.text);
    feed_standard_input(in.text);
    set_max_line_width(21844);
    const long before = alloc_count();
    {
        const OptList shorthand;
        int16_t outcome = run_segments(in.args, shorthand);  // run_filter per segment
        (void)outcome;
    }
    FUZZ_CHECK(alloc_count() == before);
    return 0;
}
