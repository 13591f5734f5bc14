// The standard streams as the program starts: bytes, never text that the C
// runtime changes on the way (Windows opens them in text mode, which would
// add a CR to every "\n" and end input at Ctrl-Z). The program's own line
// reader does the text reading, and its writers the system's line ends
// (platform/line_end.h).
#pragma once

void standard_streams_as_bytes();
