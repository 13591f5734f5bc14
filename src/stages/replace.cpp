#include "stages/replace.h"

#include <cstdint>
#include <cstring>

#include "io/counted_alloc.h"
#include "io/process_end.h"
#include "text/compare.h"

namespace {

// The work buffer is process-wide: allocated on first use and kept until the
// process ends, so from then on it is one live block in the -X99 report.
// Ordinary lines fit its base capacity; a longer result grows it for one
// call, and the next call returns it to the base capacity.
constexpr std::size_t base_capacity = 10240;
// No result may be longer than this: beyond it no block can be had.
constexpr std::size_t longest_result = static_cast<std::size_t>(PTRDIFF_MAX) / 2;

char* work = nullptr;
std::size_t work_capacity = 0;

// A fatal stop goes the one way every fatal stop goes: pending output
// flushed, the terminal given back, the message, status 1.
[[noreturn]] void fatal(const char* message) { fail_with_message(message, std::strlen(message)); }

void reallocate_work(std::size_t capacity) {
    if (capacity > longest_result) fatal("\nMemory error: line too long for replacement.");
    delete[] work;
    work = nullptr;
    work = new char[capacity + 2];
    work_capacity = capacity;
}

// The start of every replacement call: the buffer exists at base capacity.
void start_call() {
    if (!work || work_capacity > base_capacity) reallocate_work(base_capacity);
}

// Room for a result of `length` characters and its terminating zero.
void reserve_work(std::size_t length) {
    if (length >= work_capacity) reallocate_work(length + 1);
}

std::size_t count_from(std::string_view line, std::size_t at, std::string_view search, bool ignore_case) {
    std::size_t n = 0;
    for (; at != text_not_found; at = find_text_from(line, at + search.size(), search, ignore_case)) ++n;
    return n;
}

// Length of the result of n replacements; fatal when it cannot be held.
std::size_t result_length(std::size_t length, std::size_t n, std::size_t search_len,
                          std::size_t replacement_len) {
    if (replacement_len <= search_len) return length - n * (search_len - replacement_len);
    const std::size_t grow = replacement_len - search_len;
    if (length > longest_result || n > (longest_result - length) / grow)
        fatal("Fail to replace: line too long!");
    return length + n * grow;
}

// Writes the line with every occurrence replaced into the work buffer.
// Returns false (and writes nothing) when there is no occurrence.
bool replace_all_to_work(std::string_view line, std::string_view search, std::string_view replacement,
                         bool ignore_case, std::string_view& result) {
    start_call();
    std::size_t at = find_text(line, search, ignore_case);
    if (at == text_not_found) return false;
    // A shrinking or same-length replacement fits in the line's own length,
    // so only a growing one needs the counting scan.
    std::size_t room = line.size();
    if (replacement.size() > search.size())
        room = result_length(line.size(), count_from(line, at, search, ignore_case), search.size(),
                             replacement.size());
    reserve_work(room);
    char* w = work;
    std::size_t pos = 0;
    for (; at != text_not_found; at = find_text_from(line, pos, search, ignore_case)) {
        std::memcpy(w, line.data() + pos, at - pos);
        w += at - pos;
        if (!replacement.empty()) std::memcpy(w, replacement.data(), replacement.size());
        w += replacement.size();
        pos = at + search.size();
    }
    std::memcpy(w, line.data() + pos, line.size() - pos);
    w += line.size() - pos;
    *w = 0;
    result = std::string_view(work, static_cast<std::size_t>(w - work));
    return true;
}

bool starts_with(std::string_view line, std::string_view search, bool ignore_case) {
    if (line.size() < search.size()) return false;
    for (std::size_t i = 0; i < search.size(); ++i) {
        const char a = line[i], b = search[i];
        if (a != b && !(ignore_case && fold_char(a) == fold_char(b))) return false;
    }
    return true;
}

// Writes the line with a leading search string replaced into the work
// buffer. Returns false when the line does not start with it.
bool replace_prefix_to_work(std::string_view line, std::string_view search, std::string_view replacement,
                            bool ignore_case, std::string_view& result) {
    if (!starts_with(line, search, ignore_case)) return false;
    const std::size_t rest = line.size() - search.size();
    if (rest > longest_result - replacement.size()) fatal("Fail to replace: line too long!");
    reserve_work(replacement.size() + rest);
    if (!replacement.empty()) std::memcpy(work, replacement.data(), replacement.size());
    if (rest > 0) std::memcpy(work + replacement.size(), line.data() + search.size(), rest);
    work[replacement.size() + rest] = 0;
    result = std::string_view(work, replacement.size() + rest);
    return true;
}

bool pair_to_work(std::string_view line, const ReplacePass& pass, std::size_t k, std::string_view& result) {
    const bool prefix = k < pass.modes.size() && pass.modes[k] == 1;
    return prefix ? replace_prefix_to_work(line, pass.search[k], pass.replacement[k], pass.ignore_case, result)
                  : replace_all_to_work(line, pass.search[k], pass.replacement[k], pass.ignore_case, result);
}

ReplacePass read_pass(const OptionLists& lists, char search, char replacement, int p, int q,
                      bool ignore_case) {
    ReplacePass pass;
    pass.search = texts_of(lists.strings, search);
    pass.replacement = texts_of(lists.strings, replacement);
    pass.active = !pass.search.empty() && !pass.replacement.empty();
    // Values without a partner at the same position are ignored.
    const std::size_t pairs = std::min(pass.search.size(), pass.replacement.size());
    pass.search.resize(pairs);
    pass.replacement.resize(pairs);
    for (const OptNode& n : select_pair(lists.numbers, 'j', p, q)) pass.modes.push_back(n.number);
    pass.ignore_case = ignore_case;
    return pass;
}

// One pass over the current line. Returns true when its result equals its
// input. The line is copied only when a pair changes it; its input is kept
// aside for the comparison only when it was a copy already.
bool run_pass(const ReplacePass& pass, ReplaceState& st, Line& line) {
    start_call();  // the first pass of the process allocates the work buffer
    bool rewritten = false;
    std::string_view input;
    for (std::size_t k = 0; k < pass.search.size(); ++k) {
        std::string_view result;
        if (!pair_to_work(line.text(), pass, k, result)) continue;
        if (!rewritten) {
            rewritten = true;
            if (line.owned) {
                line.swap_in(st.saved);  // st.saved now holds the input
                input = st.saved;
            } else {
                input = line.src;
            }
        }
        line.assign(result);
    }
    return !rewritten || line.text() == input;
}

}  // namespace

ReplaceSettings read_replace_settings(const OptionLists& lists) {
    ReplaceSettings s;
    s.exact = read_pass(lists, 'q', 'r', 1, 2, false);
    s.folded = read_pass(lists, 'Q', 'R', 3, 4, true);
    s.active = s.exact.active || s.folded.active;
    return s;
}

std::size_t replace_buffer_capacity() { return work_capacity; }

Pass replace_stage(const ReplaceSettings& s, ReplaceState& st, Line& line, Events& ev) {
    if (!s.active) return Pass::Keep;
    if (s.exact.active && run_pass(s.exact, st, line)) ev.raise(EventUnchangedReplace);
    if (s.folded.active && run_pass(s.folded, st, line)) ev.raise(EventUnchangedReplace);
    return Pass::Keep;
}
