/*
 * Runs the binary in a forked child wired to three pipes. One poll loop on non-blocking
 * descriptors feeds standard input and drains standard output and error until both output pipes
 * close. Only then is the child reaped. read_for reads a descriptor with a timeout on each wait,
 * and TempDir makes an mkdtemp folder whose read returns a file's bytes unchanged.
 */
#include "support/run_vorel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

RunOutput run_vorel(const std::vector<std::string>& args, const RunOptions& opt) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // A failure of any pipe call returns the default result, with status -1.
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return {};
    // Writing to a child that has closed its input then gives EPIPE instead of killing the tests.
    // The ignored disposition also survives fork and execve into vorel.
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // If the child kept the write end of its own input pipe, it would never see end of file on
        // standard input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
        // Groups and gid are dropped before the uid, because after setuid the process can no
        // longer change them.
        if (opt.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        // putenv keeps the pointer itself; the strings live in the child's copy of opt until
        // execve.
        for (const std::string& e : opt.env) putenv(const_cast<char*>(e.c_str()));
        // Keys come from the controlling terminal; tests run without one.
        setsid();
        std::vector<char*> argv;
        std::string bin = VOREL_BINARY;
        argv.push_back(bin.data());
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execve(bin.c_str(), argv.data(), environ);
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunOutput r;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    // Closing at once gives the child end of file on its first read.
    if (opt.input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    // Nothing may block: the child can fill its output pipe while we feed it.
    if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        int oi = -1, ei = -1, ii = -1;
        if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; oi = n++; }
        if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; ei = n++; }
        if (in_fd >= 0) { fds[n] = {in_fd, POLLOUT, 0}; ii = n++; }
        // A poll error, or 60 s with no ready descriptor, ends the loop; waitpid below still
        // blocks until the child ends.
        if (poll(fds, static_cast<nfds_t>(n), 60000) <= 0) break;
        char buf[65536];
        // revents also covers POLLHUP. A read of 0 then marks end of stream, while EAGAIN keeps
        // the pipe open.
        if (oi >= 0 && fds[oi].revents) {
            ssize_t got = read(out_pipe[0], buf, sizeof buf);
            if (got > 0) r.out.append(buf, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EAGAIN) out_open = false;
        }
        if (ei >= 0 && fds[ei].revents) {
            ssize_t got = read(err_pipe[0], buf, sizeof buf);
            if (got > 0) r.err.append(buf, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EAGAIN) err_open = false;
        }
        if (ii >= 0 && fds[ii].revents) {
            ssize_t w = write(in_fd, opt.input.data() + written, opt.input.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            // A hard write error, such as EPIPE once the child has closed its input, or a complete
            // write closes the pipe so the child sees end of file.
            if ((w < 0 && errno != EAGAIN) || written == opt.input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

std::string read_for(int fd, std::size_t want, int timeout_ms) {
    std::string got;
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        // The timeout applies to each wait, not the whole call. With want 10 and timeout 100 ms,
        // bytes arriving every 50 ms keep the loop going until 10 have arrived.
        if (poll(&p, 1, timeout_ms) <= 0) break;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        // Both end of file and a read error stop the loop with what has arrived so far.
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

TempDir::TempDir() {
    // mkdtemp rewrites the XXXXXX in this writable array.
    char tmpl[] = "/tmp/vorel-test-XXXXXX";
    if (char* p = mkdtemp(tmpl)) path = p;
    else ADD_FAILURE() << "cannot make a temporary folder: " << std::strerror(errno);
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream f(file(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
