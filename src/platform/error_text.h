// The system's own words for an error number that a platform call gave
// back, for the REASON of "vorel: NAME: REASON": strerror's on POSIX; on
// Windows the text the system has for the Win32 error behind it (the last
// one that this thread met and that reads as this number, else the usual
// one for it), in UTF-8, without the line end.
#pragma once

// Valid until the next call on the same thread.
const char* system_error_text(int error);
