// A console for unit tests: records every screen, speaker and keyboard call
// as a line of text, runs a fake clock that pauses and key waits move on,
// and hands out scripted keys, each from its arrival time on.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "terminal/console_services.h"

class RecordingConsole final : public ConsoleServices {
public:
    struct ScriptedKey {
        int code;
        int64_t at_ms;  // can be read from this time on
    };

    // Installs itself as console() for its lifetime.
    RecordingConsole();
    ~RecordingConsole() override;

    // Keys that arrive at `at_ms` (0: typed ahead). An extended key is
    // added as 0 and its second code.
    void type(int code, int64_t at_ms = 0) { keys.push_back({code, at_ms}); }
    void type_extended(int second, int64_t at_ms = 0) {
        type(0, at_ms);
        type(second, at_ms);
    }

    std::vector<std::string> log;   // the calls, in order
    std::deque<ScriptedKey> keys;
    int64_t now_ms = 0;
    bool keyboard = true;           // keyboard_present()
    bool blocked_for_ever = false;  // read_key waited with no key left
    ScreenState screen;

    // Only the calls whose line starts with one of these words.
    std::vector<std::string> calls(std::initializer_list<const char*> words) const;

    void cursor_to(int column, int row) override;
    void clear_to_eol() override;
    void delete_line() override;
    void insert_line() override;
    void clear_screen() override;
    ScreenState screen_state() override { return screen; }
    void clear_to_eol(OutStream& stream) override;
    void write_at(int column, int row, int attribute, const char* text) override;
    void save_cells(int left, int top, int right, int bottom) override;
    void restore_cells() override;

    bool keyboard_present() override { return keyboard; }
    bool key_waiting() override;
    bool key_wait(uint16_t ms) override;
    int read_key() override;
    void push_back_key(int code) override;
    void release_keyboard() override;

    void tone_on(uint16_t hz) override;
    void tone_off() override;
    void pause_ms(uint16_t ms) override;
    uint32_t clock_ticks() override { return static_cast<uint32_t>(now_ms * 182 / 10000); }

    void break_check_on() override;
    void set_break_handler(BreakRoutine routine) override;

private:
    int pushed_ = -1;
    void add(std::string line) { log.push_back(std::move(line)); }
};
