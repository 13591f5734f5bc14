// The Windows side of platform/library.h, platform/command_line.h,
// platform/error_text.h, and the text a console is given.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>
#include <windows.h>

#include "platform/command_line.h"
#include "platform/error_text.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/win32_support.h"

TEST(PlatformLibraryWin32, LoadsASystemLibraryAndFindsItsSymbols) {
    void* k = library_load("kernel32.dll");
    ASSERT_NE(k, nullptr);
    EXPECT_NE(library_symbol(k, "GetTickCount64"), nullptr);
    EXPECT_EQ(library_symbol(k, "no_such_symbol_in_kernel32"), nullptr);
    EXPECT_EQ(library_load("vorel-no-such-library.dll"), nullptr);
}

// The arguments come from the system's own (UTF-16) command line, not from
// the runtime's argv, which has passed them through the ANSI code page.
TEST(PlatformCommandLineWin32, ArgumentsAreTheSystemsCommandLine) {
    char a0[] = "not-the-program", a1[] = "not-an-argument";
    char* argv[] = {a0, a1, nullptr};
    const std::vector<std::string> args = command_line_arguments(2, argv);
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("vorel_tests"), std::string::npos) << args[0];
    for (const std::string& a : args) EXPECT_NE(a, "not-an-argument");
}

// A failure's REASON is the system's own text for the Win32 error behind it.
TEST(PlatformErrorTextWin32, TheSystemsOwnText) {
    const int fd = file_open_read("vorel-no-such-file-here.txt", ReadOpen::Input);
    ASSERT_EQ(fd, -ENOENT);
    wchar_t wide[256];
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               ERROR_FILE_NOT_FOUND, 0, wide, 256, nullptr);
    ASSERT_GT(n, 0u);
    while (n > 0 && (wide[n - 1] == L'\r' || wide[n - 1] == L'\n' || wide[n - 1] == L' ')) --n;
    char utf8[1024];
    const int len = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), utf8, sizeof utf8, nullptr, nullptr);
    ASSERT_GT(len, 0);
    const std::string expected(utf8, static_cast<std::size_t>(len));
    EXPECT_EQ(std::string(system_error_text(ENOENT)), expected);
    // A number with no Win32 error behind it yet still reads as one.
    EXPECT_STRNE(system_error_text(EACCES), "");
}

// Console text: UTF-8 as UTF-16; a byte that starts no valid sequence is
// read in the console's code page (437 here: 0x82 is e-acute, 0xFC is n
// superscript); nothing is lost or merged.
TEST(PlatformConsoleTextWin32, Utf8AndTheConsolesCodePage) {
    struct Case {
        std::string bytes;
        std::wstring expected;
    } const cases[] = {
        {"", L""},
        {"plain\r\n", L"plain\r\n"},
        {"caf\xc3\xa9", L"caf\u00e9"},
        {"\xe2\x82\xac 5", L"\u20ac 5"},
        {"\xf0\x9f\x98\x80", L"\xd83d\xde00"},
        {"caf\x82", L"caf\u00e9"},                   // not UTF-8: code page 437
        {"\xc3", L"\u251c"},                         // a sequence cut short
        {"\xc0\xaf", L"\u2514\u00bb"},             // an overlong form is no UTF-8
        {"\xed\xa0\x80", L"\u03c6\u00e1\u00c7"},   // nor is a surrogate
    };
    for (const Case& c : cases) {
        wchar_t out[64];
        std::size_t used = 0;
        const std::size_t units = console_text(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                                               437, out, 64, used);
        EXPECT_EQ(std::wstring(out, units), c.expected) << c.bytes;
        EXPECT_EQ(used, c.bytes.size()) << c.bytes;
    }
    // A full buffer stops before a character, never inside one.
    const std::string four = "\xf0\x9f\x98\x80\xf0\x9f\x98\x80";
    wchar_t out[3];
    std::size_t used = 0;
    EXPECT_EQ(console_text(reinterpret_cast<const unsigned char*>(four.data()), four.size(), 437, out, 3, used), 2u);
    EXPECT_EQ(used, 4u);
}
