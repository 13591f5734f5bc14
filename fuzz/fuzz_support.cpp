/*
 * Holds shared helpers for the fuzz targets: splitting an input into arguments and a text,
 * bounding the growth a replacement can cause, and a console that does nothing. A static
 * initializer also registers a hook with the process-end steps, so every target linked with this
 * file turns a fatal stop into an abort without calling anything.
 */
#include "fuzz_support.h"

#include "terminal/console_services.h"
#include "io/process_end.h"

// Zero bytes separate arguments up to the first pair of zeros, and everything after that pair is
// the text. Without a pair, in.text keeps its constructed value. "vorel" comes first, and at most
// max_args arguments follow it. For example, "a\0b\0\0xy" gives vorel, a, b and the text "xy".
FuzzInput split_fuzz_input(const uint8_t* data, std::size_t size, std::size_t max_args) {
    FuzzInput in;
    in.args.emplace_back("vorel");
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t cut = all.find(std::string_view("\0\0", 2));
    std::string_view section = cut == std::string_view::npos ? all : all.substr(0, cut);
    if (cut != std::string_view::npos) in.text = all.substr(cut + 2);
    while (!section.empty() && in.args.size() <= max_args) {
        std::size_t z = section.find('\0');
        std::size_t take = z == std::string_view::npos ? section.size() : z;
        in.args.emplace_back(section.substr(0, take));
        section.remove_prefix(z == std::string_view::npos ? take : take + 1);
    }
    return in;
}

// Only pairs that lengthen are counted, and length accumulates across pairs and both passes. Each
// pair allows length/q+1 hits of r-q extra bytes; an empty search adds r once. For example, length
// 10 with "foo" to "barbaz" adds (3+1)*3, giving 22.
bool replacement_bounded(const ReplaceSettings& s, std::size_t& length, std::size_t limit) {
    for (const ReplacePass* p : {&s.exact, &s.folded}) {
        if (!p->active) continue;
        for (std::size_t k = 0; k < p->search.size(); ++k) {
            const std::size_t q = p->search[k].size(), r = p->replacement[k].size();
            if (r <= q) continue;
            length += q == 0 ? r : (length / q + 1) * (r - q);
            if (length > limit) return false;
        }
    }
    return true;
}

namespace {
class SilentConsole final : public ConsoleServices {
public:
    // Every service does nothing: no keyboard, no waiting key, a zero clock and a default screen.
    // Fuzzed code therefore never touches a terminal and never blocks.
    void cursor_to(int, int) override {}
    void clear_to_eol() override {}
    void delete_line() override {}
    void insert_line() override {}
    void clear_screen() override {}
    ScreenState screen_state() override { return ScreenState{}; }
    void clear_to_eol(OutStream&) override {}
    void write_at(int, int, int, const char*) override {}
    void save_cells(int, int, int, int) override {}
    void restore_cells() override {}
    bool keyboard_present() override { return false; }
    bool key_waiting() override { return false; }
    bool key_wait(uint16_t) override { return false; }
    int read_key() override { return 0; }
    void push_back_key(int) override {}
    void release_keyboard() override {}
    void tone_on(uint16_t) override {}
    void tone_off() override {}
    void pause_ms(uint16_t) override {}
    uint32_t clock_ticks() override { return 0; }
    void break_check_on() override {}
    void set_break_handler(BreakRoutine) override {}
};
SilentConsole silent;
}  // namespace

// set_console gets the address of a static object, which lives as long as the process.
void install_silent_console() { set_console(&silent); }

namespace {
// A fatal stop of the program (lack of memory, a failed write) ends the
// process with _exit, which libFuzzer would not see as a crash and would
// not keep the input of. Every target turns it into an abort instead, from
// the first clean-up step of the process's end.
void fatal_stop_is_a_finding() {
    // An ordinary end returns here, so the process finishes as usual.
    if (!ending_fatally()) return;
    std::fprintf(stderr, "fatal stop of the program (see the message that follows)\n");
    std::abort();
}
// The comma expression registers the hook during static initialization. The bool exists only to
// force that call.
const bool fatal_trap_installed =
    (on_process_end(EndStep::SilenceSpeaker, fatal_stop_is_a_finding), true);
}  // namespace
