/*
 * Starts the vorel binary under a test's control, either on a fresh pseudo-terminal through fork
 * and exec or in a pane of a private tmux server. PtySession owns the master side and the child's
 * pid: wait_for_keyboard, wait_for_output and finish all pull bytes into output through read_some,
 * and type writes to the master. Its destructor kills and reaps whatever finish left running.
 * TmuxSession keeps a temporary folder holding the script and the server's socket, and every query
 * is one popen of tmux().
 */
#include "support/terminal_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Whole milliseconds since `since`, on the steady clock so that wall-clock changes neither shorten
// nor stretch the waits.
int elapsed_ms(Clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A wait status as a shell reports it: the exit code, or 128 plus the signal, so SIGKILL (9) gives
// 137.
int status_of(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st); }
}  // namespace

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

PtySession::PtySession(const std::vector<std::string>& args, const PtyOptions& opt) {
    winsize ws{};
    ws.ws_col = opt.columns;
    ws.ws_row = opt.rows;
    // argv points into argv_store's strings, so argv_store must outlive the execv call below.
    std::vector<std::string> argv_store;
    argv_store.push_back(VOREL_BINARY);
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string term = "TERM=" + opt.term;

    // The terminal's mode is taken before the child exists: a child that
    // starts quickly may already have switched it to raw mode otherwise.
    int slave = -1;
    // On failure master_ and pid_ both stay -1: the destructor does nothing, and poll ignores a
    // negative descriptor, so every wait simply times out.
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
        master_ = -1;
        return;
    }
    tcgetattr(master_, &initial_mode);
    pid_ = fork();
    if (pid_ == 0) {
        ::close(master_);
        // login_tty makes the slave the controlling terminal and standard input, output and error;
        // 127 marks a child that never reached the program.
        if (login_tty(slave) != 0) _exit(127);
        // The lines come from elsewhere unless the test types them: keys
        // must be read from the terminal.
        if (!opt.stdin_terminal) {
            int in = open(opt.stdin_path.empty() ? "/dev/null" : opt.stdin_path.c_str(), O_RDONLY);
            dup2(in, 0);
        }
        if (!opt.stdout_path.empty()) {
            int out = open(opt.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
        }
        // putenv keeps the pointer rather than a copy; term lives in this frame until execv
        // replaces the image.
        putenv(term.data());
        for (const std::string& e : opt.env) {
            const std::size_t eq = e.find('=');
            if (eq == std::string::npos) unsetenv(e.c_str());
            else setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
        }
        // Ignored dispositions survive execv, so these four are put back to default before the
        // program starts.
        for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP}) ::signal(sig, SIG_DFL);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(slave);
    // Non-blocking, so read() after poll never hangs and type() retries on EAGAIN while the
    // terminal's buffer is full.
    fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtySession::~PtySession() {
    if (pid_ > 0) {
        // SIGKILL then waitpid, so no zombie is left; finish sets pid_ to -1 once it has reaped
        // the child itself.
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
    }
    if (master_ >= 0) close(master_);
}

termios PtySession::mode() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

bool PtySession::read_some(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    ssize_t got = read(master_, buf, sizeof buf);
    // Zero or an error, as when the child's side is closed, counts as nothing read.
    if (got <= 0) return false;
    output.append(buf, static_cast<std::size_t>(got));
    return true;
}

bool PtySession::wait_for_keyboard(int timeout_ms) {
    const auto start = Clock::now();
    while (elapsed_ms(start) < timeout_ms) {
        if (!(mode().c_lflag & ICANON)) return true;
        read_some(5);
    }
    return false;
}

bool PtySession::wait_for_output(const std::string& text, int timeout_ms) {
    const auto start = Clock::now();
    while (output.find(text) == std::string::npos) {
        if (elapsed_ms(start) >= timeout_ms) return false;
        read_some(10);
    }
    return true;
}

void PtySession::type(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = write(master_, bytes.data() + done, bytes.size() - done);
        if (w > 0) done += static_cast<std::size_t>(w);
        else if (errno != EAGAIN && errno != EINTR) return;
    }
}

void PtySession::signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

void PtySession::hang_up() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

int PtySession::finish(int timeout_ms) {
    const auto start = Clock::now();
    int st = 0;
    for (;;) {
        read_some(20);
        // WNOHANG keeps the loop reading output between checks, so a program that writes more than
        // the terminal holds can still run to its exit.
        pid_t done = waitpid(pid_, &st, WNOHANG);
        if (done == pid_) break;
        if (elapsed_ms(start) > timeout_ms) return -1;  // the destructor kills it
    }
    pid_ = -1;
    // After the exit, bytes already queued on the master are drained without waiting.
    while (read_some(0)) {
    }
    return status_of(st);
}

TmuxSession::TmuxSession(const std::string& script, int columns, int rows) {
    char tmpl[] = "/tmp/vorel-tmux-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    socket_ = dir_ + "/socket";
    {
        std::ofstream f(dir_ + "/script.sh");
        // The trailing sleep keeps the pane alive after the script, so its last screen can still
        // be captured.
        f << "cd '" << dir_ << "'\nVOREL='" << VOREL_BINARY << "'\n" << script << "\nsleep 60\n";
    }
    std::string out = tmux("new-session -d -x " + std::to_string(columns) + " -y " +
                           std::to_string(rows) + " 'sh " + dir_ + "/script.sh'");
    // A running server lists its session as a name followed by a colon; empty output means tmux
    // did not start.
    started_ = tmux("list-sessions").find(':') != std::string::npos;
}

TmuxSession::~TmuxSession() {
    if (!socket_.empty()) tmux("kill-server");
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string TmuxSession::tmux(const std::string& args) const {
    // -f /dev/null skips any user configuration, and -S with the private socket keeps this server
    // apart from any other.
    std::string cmd = "tmux -f /dev/null -S '" + socket_ + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

bool TmuxSession::wait_for_file(const std::string& name, int timeout_ms) const {
    const auto start = Clock::now();
    while (elapsed_ms(start) < timeout_ms) {
        struct stat st;
        if (stat(path(name).c_str(), &st) == 0 && st.st_size > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> TmuxSession::screen(bool attributes) const {
    std::string text = tmux(attributes ? "capture-pane -p -e" : "capture-pane -p");
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        std::string row = text.substr(at, nl - at);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
        at = nl + 1;
    }
    return rows;
}

std::pair<int, int> TmuxSession::cursor() const {
    std::string s = tmux("display-message -p '#{cursor_x} #{cursor_y}'");
    int x = -1, y = -1;
    // x and y stay -1 when the reply does not parse.
    std::sscanf(s.c_str(), "%d %d", &x, &y);
    return {x, y};
}

void TmuxSession::send_keys(const std::string& tmux_key) const { tmux("send-keys " + tmux_key); }

std::string TmuxSession::read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void TmuxSession::create(const std::string& name) const { std::ofstream(path(name)) << "1\n"; }
