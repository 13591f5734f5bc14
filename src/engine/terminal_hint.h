// A newcomer who types `vorel ERROR server.log` (a grep habit: files are
// named with -f here) gets a program that waits silently for the terminal.
// The hint says once what is going on, on the error stream, where it
// neither joins the output nor the lines of a pipe.
#pragma once

struct Run;

// Before standard input's turn: when no input was named, standard input
// and the error stream are terminals, warnings are on, and the run has not
// written to the screen itself (a -B prompt, -& actions, a key read, -c),
// writes the hint once per process.
void hint_terminal_input(const Run& r);
