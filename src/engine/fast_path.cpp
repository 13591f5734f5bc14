#include "engine/fast_path.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/output_sink.h"
#include "io/break_flag.h"
#include "io/line_reader.h"
#include "platform/byte_search.h"
#include "text/block_search.h"
#include "text/line_count.h"
#include "text/compare.h"

namespace {

// A string that every line a search for `strings` finds holds: the only one
// of any-mode, the longest of all-mode (every other one is then found in
// such a line as well). Empty when there is none.
std::string_view key_string(const std::vector<std::string>& strings, bool all_required) {
    if (!all_required) return strings.size() == 1 ? std::string_view(strings[0]) : std::string_view();
    std::string_view key;
    for (const std::string& t : strings)
        if (t.size() > key.size()) key = t;
    return key;
}

// The grip step's key, when its mode looks for the strings as they are
// somewhere in the line: a line without the key is then never gripped.
std::string_view grip_key(const GripSettings& g) {
    if (!finds_plain_string(g.mode)) return {};
    return key_string(g.strings, g.all_required);
}

// Any-mode with several strings has no key, but the stage's matcher finds
// the next line that holds one of them. An empty grip string grips every
// line, so there is nothing to pass over then.
bool grip_by_matcher(const GripSettings& g) {
    if (!finds_plain_string(g.mode) || g.all_required || g.strings.size() < 2) return false;
    for (const std::string& t : g.strings)
        if (t.empty()) return false;
    return true;
}

// The place in `text` from which the line holding it is to be tested: the
// next occurrence of the key, or of any of the stage's strings.
MultiMatcher* matcher_of(Run& r) {
    return r.fast.kind == FastKind::Grip ? grip_matcher(r.s.stages.get<GripStage>(), r.st.get<GripStage>())
                                         : nongrip_matcher(r.s.stages.get<NonGripStage>(), r.st.get<NonGripStage>());
}

// The lines holding a string in a stretch of the buffer, as the matcher
// listed them (by_lines), with the stretch searched so far.
struct LineHits {
    std::span<const uint32_t> hits;
    std::size_t next = 0;      // the first hit not yet given out
    std::size_t base = 0;      // where in the buffer the listed stretch starts
    std::size_t searched = 0;  // where the stretches searched end
};

// Stretches of about this many bytes (whole lines): large enough for the
// matcher's four lanes, small enough that the list stays small.
constexpr std::size_t line_hits_stretch = 16 * 1024;

// The next listed hit at or after `at` (an index of text), listing the
// next stretch of whole lines when the list is used up; text_not_found
// when no line from `at` on holds a string.
std::size_t next_listed_hit(MultiMatcher& m, std::string_view text, std::size_t at, LineHits& lines) {
    for (;;) {
        while (lines.next < lines.hits.size()) {
            const std::size_t h = lines.base + lines.hits[lines.next++];
            if (h >= at) return h;
        }
        const std::size_t from = std::max(at, lines.searched);
        if (from >= text.size()) return text_not_found;
        std::size_t to = text.size();
        if (text.size() - from > line_hits_stretch) {
            const void* nl = std::memchr(text.data() + from + line_hits_stretch, '\n',
                                         text.size() - from - line_hits_stretch);
            if (nl) to = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
        }
        lines.hits = find_line_hits(m, text.substr(from, to - from));
        lines.next = 0;
        lines.base = from;
        lines.searched = to;
    }
}

// The place in text[at, ...) from which the line holding it is to be
// tested, as an index of text: the next occurrence of the key or of any of
// the stage's strings (a plain-string mode: the stage has a matcher), or
// text_not_found.
std::size_t next_hit(Run& r, std::string_view text, std::size_t at, LineHits& lines) {
    const FastPath& f = r.fast;
    if (f.by_lines) return next_listed_hit(*matcher_of(r), text, at, lines);
    const std::string_view rest = text.substr(at);
    const std::size_t hit = f.many ? find_any(*matcher_of(r), rest) : find_in_block(rest, f.key, f.fold);
    return hit == text_not_found ? hit : hit + at;
}

// Likewise for the non-grip test (an empty string is never found, so with
// one in all-mode no line is deleted and no key can stand for the test).
std::string_view nongrip_key(const NonGripSettings& n) {
    if (n.all_required)
        for (const std::string& t : n.strings)
            if (t.empty()) return {};
    return key_string(n.strings, n.all_required);
}

// Whether finding the key in a line answers the stage's test for it.
bool key_decides(std::string_view key, const std::vector<std::string>& strings) {
    if (key.empty() || key.find('\n') != std::string_view::npos) return false;
    for (const std::string& t : strings)
        if (t != key) return false;
    return true;
}

// Any-mode with several strings: an occurrence that starts in a line lies
// whole in it unless a string holds a newline, so the line holds one.
bool any_hit_decides(const std::vector<std::string>& strings) {
    for (const std::string& t : strings)
        if (t.find('\n') != std::string::npos) return false;
    return true;
}

void count_in(Run& r, std::size_t n) {
    count_lines_in(r.c, static_cast<int32_t>(n));
    r.line_accepted = true;
}

// One buffer of whole lines for the fast path. `done` receives the bytes
// dealt with; false when the line after them needs the ordinary pass.
bool fast_block(Run& r, std::span<char> block, std::size_t limit, std::size_t& done) {
    const FastPath& f = r.fast;
    const std::string_view text(block.data(), block.size());
    done = 0;
    if (f.kind == FastKind::Copy) {
        std::string_view take = text;
        if (limit_in_force(r)) {
            const int64_t before_limit = int64_t{r.s.loop.limit} - r.c.lines_written - 1;
            if (before_limit <= 0) return false;
            take = text.substr(0, first_lines_bytes(text, static_cast<std::size_t>(before_limit)));
        }
        const LineCount c = count_short_lines(take, limit);
        if (c.lines > 0) {
            count_in(r, c.lines);
            sink_copied_lines(r, *r.current.stream, block.data(), c.bytes, c.lines);
        }
        done = c.bytes;
        return done == text.size();
    }
    const bool grip = f.kind == FastKind::Grip;
    const GripSettings& g = r.s.stages.get<GripStage>();
    GripState& grip_state = r.st.get<GripStage>();
    const bool write_hits = !grip || (f.write_hits && !header_due(r));
    std::size_t at = 0;
    LineHits lines;
    while (at < text.size()) {
        // The lines before the one holding the next occurrence of the key.
        const std::size_t hit = next_hit(r, text, at, lines);
        std::size_t line_start = text.size();
        if (hit != text_not_found) {
            const void* nl = hit > at ? find_last_byte(text.data() + at, '\n', hit - at) : nullptr;
            line_start = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : at;
        }
        const LineCount c = count_short_lines(text.substr(at, line_start - at), limit);
        if (c.lines > 0) {
            count_in(r, c.lines);
            // Lines without the key: dropped by the grip step (its window is
            // closed here), written past the non-grip step.
            if (grip) grip_verdict(g, grip_state, false, r.ev);
            else sink_unchanged_lines(r, block.data() + at, c.bytes, c.lines);
        }
        at += c.bytes;
        done = at;
        if (at < line_start) return false;  // a line as wide as the width
        if (hit == text_not_found) return true;

        // The line holding it is tested in full.
        const char* nl = static_cast<const char*>(std::memchr(text.data() + hit, '\n', text.size() - hit));
        const std::size_t line_end = static_cast<std::size_t>(nl - text.data()) + 1;
        if (line_end - line_start >= limit || !write_hits) return false;
        const std::string_view line = text.substr(line_start, line_end - line_start);
        count_in(r, 1);
        if (grip) {
            const bool gripped = f.hit_decides || grip_line(g, grip_state, line);
            if (grip_verdict(g, grip_state, gripped, r.ev) == Pass::Keep)
                sink_unchanged_lines(r, block.data() + line_start, line.size(), 1);
        } else {
            const NonGripSettings& n = r.s.stages.get<NonGripStage>();
            if (f.hit_decides || nongrip_line(n, r.st.get<NonGripStage>(), line)) r.ev.raise(EventNonGrip);
            else sink_unchanged_lines(r, block.data() + line_start, line.size(), 1);
        }
        at = line_end;
        done = at;
        if (grip && grip_window_open(g, grip_state)) return false;
    }
    return true;
}

}  // namespace

// Before the grip step nothing may change or count a line (the stages ahead
// of it, the input range, side files); to write lines as they come, the
// output step may do nothing but count and write (no limit, output range,
// blank-line handling, decoration or side texts), and after the grip step
// only the case change may act.
FastPath choose_fast_path(const Run& r) {
    const RunSettings& s = r.s;
    const LineStages::Settings& stages = s.stages;
    const LoopSettings& L = s.loop;
    FastPath f;
    if (!L.in_ranges.empty() || r.sides.active || s.env.active ||
        LineStages::any_active_before<GripStage>(stages))
        return f;
    const OutputFormat& o = s.format;
    // The copy also works under a limit (-N): it stops short of the line
    // that reaches it, which the ordinary pass writes to end the input.
    const bool plain_but_limit = L.out_ranges.empty() && !L.y0 && !L.y1 && !L.Y0 &&
                                 o.prefixes.empty() && o.suffixes.empty() && o.width <= 0 &&
                                 o.pad_mode == PadMode::Off;
    const bool plain_output = plain_but_limit && L.limit < 0;
    const LetterCaseSettings& letter_case = stages.get<LetterCaseStage>();
    if (letter_case.active) f.case_change = letter_case.to_upper ? 1 : 2;

    const GripSettings& grip = stages.get<GripStage>();
    if (grip.active) {
        f.key = grip_key(grip);
        f.many = f.key.empty() && grip_by_matcher(grip);
        if (f.key.empty() && !f.many) return FastPath{};
        f.kind = FastKind::Grip;
        f.fold = ignores_case(grip.mode);
        f.hit_decides = f.many ? any_hit_decides(grip.strings) : key_decides(f.key, grip.strings);
        f.write_hits = plain_output && !LineStages::any_active_except<GripStage, LetterCaseStage>(stages);
        f.by_lines = f.many && f.hit_decides && f.write_hits && grip.window <= 0;
        return f;
    }
    const NonGripSettings& nongrip = stages.get<NonGripStage>();
    if (nongrip.active) {
        if (!plain_output || LineStages::any_active_except<NonGripStage>(stages)) return FastPath{};
        f.key = nongrip_key(nongrip);
        // Any-mode with several strings: the matcher finds the next line
        // holding one (an empty string is never found, so it changes nothing).
        f.many = f.key.empty() && !nongrip.all_required && nongrip.strings.size() > 1;
        if (f.key.empty() && !f.many) return FastPath{};
        f.kind = FastKind::NonGrip;
        f.fold = nongrip.ignore_case;
        f.hit_decides = f.many ? any_hit_decides(nongrip.strings) : key_decides(f.key, nongrip.strings);
        f.by_lines = f.many && f.hit_decides;
        return f;
    }
    if (!plain_but_limit || LineStages::any_active_except<LetterCaseStage>(stages)) return FastPath{};
    f.kind = FastKind::Copy;
    return f;
}

void fast_forward(Run& r) {
    TextInput& in = *r.current.stream;
    const int16_t width = max_line_width();
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 1;
    for (;;) {
        // A buffer of lines passes here without a read or a write that
        // could look for a break.
        check_break();
        if (r.fast.kind == FastKind::Grip) {
            const GripSettings& g = r.s.stages.get<GripStage>();
            GripState& grip_state = r.st.get<GripStage>();
            grip_begin(g, grip_state);
            // Lines in the window pass without a test: the ordinary pass
            // takes them.
            if (grip_window_open(g, grip_state)) return;
        } else if (header_due(r)) {
            return;  // the header comes before the first line written
        }
        std::span<char> block = buffered_lines(in);
        if (block.empty()) return;
        if (r.fast.many && in.expected_bytes > 0) {
            // Once per input, after its first read (standard input learns
            // its size then): a large file is searched by the fastest
            // engine from its start.
            if (MultiMatcher* m = matcher_of(r)) expect_text(*m, in.expected_bytes);
            in.expected_bytes = 0;
        }
        std::size_t done = 0;
        const bool more = fast_block(r, block, limit, done);
        consume_buffered(in, done);
        if (!more) return;
    }
}
