// What the Win32 side of every platform service shares: names between UTF-8
// (the bytes vorel works with) and UTF-16 (the system's), and the system's
// error codes read as C error numbers. Used only by the *_win32.cpp files.
#pragma once
#include <string>
#include <string_view>

// UTF-8 to UTF-16 and back; bytes that are not valid become U+FFFD.
std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);

// Text for a console, which shows UTF-16: the bytes in [p, p + n) read as
// UTF-8, the program's one encoding; a byte that starts no valid sequence
// (a file in a code page of its own) is read in `code_page`, the console's.
// Fills `out` (room for `room` units, at least 2) and returns how many
// units; `used` says how many bytes they took. Allocates nothing.
std::size_t console_text(const unsigned char* p, std::size_t n, unsigned code_page, wchar_t* out,
                         std::size_t room, std::size_t& used);

// The C error number for a Win32 error code (GetLastError); EIO for codes
// that have none.
int errno_from_win32(unsigned long code);
// The same for the calling thread's last error.
int last_errno();
// The last Win32 code that errno_from_win32 read on this thread (0: none),
// so that a message can give the system's own text for it.
unsigned long last_mapped_win32_error();
