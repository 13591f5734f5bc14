#include "terminal/controlling_tty.h"

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "io/process_end.h"
#include "io/sys_io.h"

namespace {

int fd = -1;
bool tried = false;
bool gone = false;                     // hung up or unreadable
volatile sig_atomic_t raw = 0;
struct termios saved_mode;             // the terminal's own mode
struct termios raw_mode;

}  // namespace

bool open_tty() {
    if (!tried) {
        tried = true;
        fd = open_retrying("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return fd >= 0;
}

int tty_fd() { return fd; }

bool tty_gone() { return gone; }
void set_tty_gone() { gone = true; }

bool owns_terminal() { return open_tty() && !gone && tcgetpgrp(fd) == getpgrp(); }

bool enter_raw() {
    if (raw) return true;
    if (tcgetattr(fd, &saved_mode) != 0) return false;
    // Every end of the process gives the terminal its own mode back, before
    // anything after it can block on a full pipe.
    on_process_end(EndStep::RestoreTerminal, restore_mode);
    on_abrupt_end(restore_mode);
    raw_mode = saved_mode;
    // No line editing or echo; Enter reads as 13 and Ctrl-S/Ctrl-Q as keys.
    // The interrupt and quit keys still send their signals, so a break is
    // heard while a key is only looked for and nothing is read; the suspend
    // key is turned off, Ctrl-Z is a key like any other. Output processing
    // stays.
    raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    raw_mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
    raw_mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    raw = 1;
    if (tcsetattr(fd, TCSANOW, &raw_mode) != 0) {
        raw = 0;
        return false;
    }
    return true;
}

bool raw_active() { return raw; }

void restore_mode() {
    if (!raw) return;
    tcsetattr(fd, TCSANOW, &saved_mode);
    raw = 0;
}

void resume_raw() {
    if (tcsetattr(fd, TCSANOW, &raw_mode) == 0) raw = 1;
}
