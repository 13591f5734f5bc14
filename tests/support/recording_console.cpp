/*
 * Each override appends one line to log naming the call and its arguments, so tests compare call
 * sequences as text. Keyboard input comes from one pushed-back byte, which is always read first,
 * and then from the keys deque. A scripted key counts as ready only once now_ms reaches its at_ms.
 * key_wait and pause_ms move the fake clock forward instead of sleeping, and read_key jumps the
 * clock to the arrival time of the key it returns.
 */
#include "support/recording_console.h"

RecordingConsole::RecordingConsole() { set_console(this); }
RecordingConsole::~RecordingConsole() { set_console(nullptr); }

std::vector<std::string> RecordingConsole::calls(std::initializer_list<const char*> words) const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // With no blank, npos keeps the whole line. "eol-stream 2" has the first word
        // "eol-stream", so asking for "eol" does not match it.
        std::string first = line.substr(0, line.find(' '));
        for (const char* w : words)
            if (first == w) out.push_back(line);
    }
    return out;
}

void RecordingConsole::cursor_to(int column, int row) {
    add("cursor " + std::to_string(column) + " " + std::to_string(row));
}
void RecordingConsole::clear_to_eol() { add("eol"); }
void RecordingConsole::delete_line() { add("delete"); }
void RecordingConsole::insert_line() { add("insert"); }
void RecordingConsole::clear_screen() { add("clear"); }
void RecordingConsole::clear_to_eol(OutStream& stream) { add("eol-stream " + std::to_string(stream.fd)); }

void RecordingConsole::write_at(int column, int row, int attribute, const char* text) {
    add("write " + std::to_string(column) + " " + std::to_string(row) + " " +
        std::to_string(attribute) + " '" + text + "'");
}

void RecordingConsole::save_cells(int left, int top, int right, int bottom) {
    add("save " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
        " " + std::to_string(bottom));
}
void RecordingConsole::restore_cells() { add("restore"); }

bool RecordingConsole::key_waiting() {
    add("poll");
    return pushed_ >= 0 || (!keys.empty() && keys.front().at_ms <= now_ms);
}

// key_wait is not logged. It moves the clock to the earlier of now+ms and the next key's time.
// From now 0 with ms 100, a key at 40 gives now 40 and true, while a key at 200 gives now 100 and
// false.
bool RecordingConsole::key_wait(uint16_t ms) {
    if (pushed_ >= 0 || (!keys.empty() && keys.front().at_ms <= now_ms)) return true;
    int64_t until = now_ms + ms;
    if (!keys.empty() && keys.front().at_ms < until) until = keys.front().at_ms;
    now_ms = until;
    return !keys.empty() && keys.front().at_ms <= now_ms;
}

int RecordingConsole::read_key() {
    if (pushed_ >= 0) {
        int c = pushed_;
        pushed_ = -1;
        add("read " + std::to_string(c));
        return c;
    }
    // With a keyboard present, a real read would block here for ever; that is recorded and 0 is
    // returned.
    if (keys.empty()) {
        if (keyboard) blocked_for_ever = true;
        add("read none");
        return 0;
    }
    ScriptedKey k = keys.front();
    keys.pop_front();
    if (k.at_ms > now_ms) now_ms = k.at_ms;  // a read waits for the key
    add("read " + std::to_string(k.code));
    return k.code;
}

void RecordingConsole::push_back_key(int code) {
    // Only the low byte is kept, so 0x141 becomes 65 and -1 becomes 255.
    pushed_ = code & 0xff;
    add("push " + std::to_string(pushed_));
}

void RecordingConsole::release_keyboard() { add("release"); }
void RecordingConsole::tone_on(uint16_t hz) { add("tone " + std::to_string(hz)); }
void RecordingConsole::tone_off() { add("off"); }

void RecordingConsole::pause_ms(uint16_t ms) {
    now_ms += ms;
    add("pause " + std::to_string(ms));
}

void RecordingConsole::break_check_on() { add("break-on"); }
void RecordingConsole::set_break_handler(BreakRoutine routine) {
    add(routine ? "break-handler" : "break-handler none");
}
