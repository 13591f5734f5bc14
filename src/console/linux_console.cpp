// Placeholder backend until the terminal backend lands: every screen action
// does nothing and no key is ever waiting.
#include "console/console_services.h"

#include <chrono>
#include <thread>

namespace {
// Every screen and tone call does nothing, and the keyboard reports no keys and no break. Only
// pause_ms and clock_ticks do real work.
class NullConsole final : public ConsoleServices {
public:
    void cursor_to(int, int) override {}
    void clear_to_eol(OutStream&) override {}
    void delete_line() override {}
    void insert_line() override {}
    void clear_screen() override {}
    ScreenState screen_state() override { return {}; }
    void set_text_colour(int) override {}
    void set_background(int) override {}
    void set_attribute(int) override {}
    void write_at(int, int, int, const char*) override {}
    bool key_waiting() override { return false; }
    int read_key() override { return 0; }
    void push_back_key(int) override {}
    void tone_on(uint16_t) override {}
    void tone_off() override {}
    void pause_ms(uint16_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    uint32_t clock_ticks() override {
        auto t = std::chrono::steady_clock::now().time_since_epoch();
        // Milliseconds are scaled by 182/10000 in the count's signed type and then cut to 32 bits,
        // so the value wraps. For example, 1000 ms gives 1000*182/10000 = 18.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count() * 182 / 10000);
    }
    void break_check_on() override {}
    bool break_requested() override { return false; }
};

NullConsole null_console;
ConsoleServices* current = nullptr;
}  // namespace

// Callers get the installed console, or the shared NullConsole when none is set. Passing nullptr
// to set_console returns to the NullConsole. The pointer is stored but not owned.
ConsoleServices& console() { return current ? *current : null_console; }
void set_console(ConsoleServices* replacement) { current = replacement; }
