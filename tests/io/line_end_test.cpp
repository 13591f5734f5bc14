// The line end the streams write: each "\n" inside the program goes out as
// the system's line end (platform/line_end.h), "\n" on POSIX and CR LF on
// Windows, in output lines and messages alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "io/out_stream.h"
#include "platform/line_end.h"

namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(LineEnd, StreamsWriteTheSystemsLineEnd) {
    const std::string le(platform_line_end);
    EXPECT_TRUE(le == "\n" || le == "\r\n") << le.size();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vorel-line-end-" + std::to_string(std::rand()) + ".txt");
    struct Case {
        std::string written;
        std::string expected;
    } const cases[] = {
        {"", ""},
        {"one\n", "one" + le},
        {"a\nb\n\nc", "a" + le + "b" + le + le + "c"},
        {"\n\n", le + le},
        {"a\rb\n", "a\rb" + le},  // a CR of the line's own stays as it is
    };
    for (const Case& c : cases) {
        for (bool block : {false, true}) {
            OutStream out;
            ASSERT_TRUE(open_out_file(out, path.string().c_str(), false));
            if (block) out_write_block(out, c.written.data(), c.written.size());
            else out_write(out, c.written);
            close_out_stream(out);
            EXPECT_EQ(file_bytes(path.string()), c.expected) << c.written << (block ? " (block)" : "");
        }
    }
    std::filesystem::remove(path);
}
