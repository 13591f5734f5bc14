// Runs the built vorel binary in a real terminal for end-to-end tests of the
// keyboard, the screen and breaks.
//
// PtySession: the program gets a fresh pseudo-terminal as its controlling
// terminal (and as standard output and error); the test types bytes into it,
// reads what the program wrote and looks at the terminal's mode.
//
// TmuxSession: a private tmux server runs a shell script in a pane, so the
// test can see the resulting screen and cursor as a terminal shows them.
#pragma once
#include <string>
#include <termios.h>
#include <vector>
#include <sys/types.h>

struct PtyOptions {
    std::string term = "xterm";
    std::string stdout_path;        // standard output to this file instead of the terminal
    // Standard input: /dev/null unless a file is named, or the terminal
    // itself when `stdin_terminal` is set (the lines are typed).
    std::string stdin_path;
    bool stdin_terminal = false;
    unsigned short columns = 80, rows = 24;
    // Changes to the inherited environment: "NAME=value" sets NAME, a bare
    // "NAME" removes it.
    std::vector<std::string> env;
};

class PtySession {
public:
    explicit PtySession(const std::vector<std::string>& args, const PtyOptions& opt = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Waits until the program has taken the keyboard (the terminal left
    // line mode); false when that did not happen in time.
    bool wait_for_keyboard(int timeout_ms = 5000);
    // Waits until the program has written `text`.
    bool wait_for_output(const std::string& text, int timeout_ms = 5000);
    void type(const std::string& bytes);
    void signal(int sig);
    // Closes the terminal's other side, as when the window is closed: the
    // terminal hangs up. mode() has no answer afterwards.
    void hang_up();
    pid_t pid() const { return pid_; }
    // Collects the output until the program ends; its exit status, 128 + a
    // signal that ended it, or -1 when it did not end in time (it is killed).
    int finish(int timeout_ms = 10000);

    // The terminal's mode before the program ran, and now.
    termios initial_mode{};
    termios mode() const;
    std::string output;

private:
    pid_t pid_ = -1;
    int master_ = -1;
    bool read_some(int timeout_ms);
};

// True when both modes are the same in every flag and control character.
bool same_mode(const termios& a, const termios& b);

class TmuxSession {
public:
    // Starts `script` (shell commands) in a detached pane of that size.
    TmuxSession(const std::string& script, int columns, int rows);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }
    // Waits until the file `name` (in the session's folder) exists.
    bool wait_for_file(const std::string& name, int timeout_ms = 10000) const;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // The content of a file in the session's folder ("" when missing), and
    // a new non-empty file there (for a script that waits on it).
    std::string read(const std::string& name) const;
    void create(const std::string& name) const;
    // The pane's rows without trailing blanks; with `attributes` the SGR
    // sequences of colours and blink are included.
    std::vector<std::string> screen(bool attributes = false) const;
    // Cursor column and row, 0-based.
    std::pair<int, int> cursor() const;
    void send_keys(const std::string& tmux_key) const;

private:
    std::string dir_;
    std::string socket_;
    bool started_ = false;
    std::string tmux(const std::string& args) const;
};
