// Option recognition and list building on arbitrary argument vectors: the
// option count, the three lists, code runs, shorthands, "//" splitting,
// the letter scanner and the ranges.
#include <cstring>

#include "fuzz_support.h"
#include "options/option_store.h"

namespace {
bool in(const char* set, char c) { return c != 0 && std::strchr(set, c) != nullptr; }

void check_ranges(const OptList& numbers, char on, char off) {
    for (bool as_off : {false, true}) {
        RangeList r = build_ranges(numbers, on, off, as_off);
        // Ranges ascend and only the last may stay open. Repeated numbers
        // may repeat a range; the off form (what the stages cut) never
        // overlaps, though it may hold empty gaps (first > last).
        int previous_first = -1, previous_end = -1;
        for (std::size_t i = 0; i < r.size(); ++i) {
            FUZZ_CHECK(r[i].first >= (as_off ? 0 : 1));
            FUZZ_CHECK(r[i].first >= previous_first);
            previous_first = r[i].first;
            if (r[i].last < 0) {
                FUZZ_CHECK(i + 1 == r.size());
                FUZZ_CHECK(!as_off || r[i].first > previous_end);
            } else if (as_off) {
                if (r[i].last < r[i].first) continue;
                FUZZ_CHECK(r[i].first > previous_end);
                previous_end = r[i].last;
            } else {
                FUZZ_CHECK(r[i].last >= r[i].first);
            }
        }
        // Past the last closed range, a number never comes back in.
        bool past = false;
        for (int n : {-1, 0, 1, 2, 3, 5, 8, 100, 1000, 32767, 40000}) {
            int t = range_test(r, n);
            FUZZ_CHECK(t >= 0 && t <= 2);
            if (past && n >= 0) FUZZ_CHECK(t == 2);
            if (t == 2) past = true;
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzInput in_ = split_fuzz_input(data, size);
    const ArgList& args = in_.args;

    const std::size_t count = count_option_strings(args);
    FUZZ_CHECK(count + 1 <= args.size());
    for (std::size_t a = 1; a <= count; ++a) FUZZ_CHECK(!args[a].empty() && args[a][0] == '-');

    OptionLists lists = build_option_lists(args);
    FUZZ_CHECK(lists.plain.size() == args.size() - 1 - count);
    for (const OptNode& n : lists.strings) FUZZ_CHECK(n.has_text && in(string_letters, n.letter));
    for (const OptNode& n : lists.numbers) FUZZ_CHECK(in(number_letters, n.letter));
    for (const OptNode& n : lists.flags) FUZZ_CHECK(in(flag_letters, n.letter));

    // A mixed list through the code-run merge as well.
    OptList mixed = build_option_list(args, count, string_letters, number_letters);
    merge_code_runs(mixed);
    for (const OptNode& n : mixed) FUZZ_CHECK(n.has_text);

    // The scanner: at most one hit per argument, only among option strings,
    // and each hit is the letter itself.
    for (char letter : {';', '<', 'x', 'h', '@', '-'}) {
        OptionScanner scan;
        std::size_t index = 0, offset = 0, last = 0;
        while (find_option_letter(scan, args, count, letter, index, offset)) {
            FUZZ_CHECK(index > last && index <= count);
            FUZZ_CHECK(offset < args[index].size() && args[index][offset] == letter);
            last = index;
        }
        (void)has_option_letter(count, args, letter);
    }

    // Shorthands from the last argument, as VORELFILES would give them.
    OptList shorthand = split_to_list(args.back(), ';', 0);
    OptList strings = lists.strings;
    expand_shorthand(strings, shorthand);
    OptList split = lists.strings;
    split_double_slash(split, ';');
    for (const OptNode& n : split) FUZZ_CHECK(n.has_text);

    for (const auto& [on, off] : {std::pair{'l', 'L'}, {'s', 'S'}, {'i', 'I'}, {'o', 'O'}})
        check_ranges(lists.numbers, on, off);

    int largest = extreme_number(lists.numbers, true);
    int smallest = extreme_number(lists.numbers, false);
    FUZZ_CHECK(lists.numbers.empty() || smallest <= largest);
    (void)select_letters(lists.strings, "qrQR");
    (void)select_pair(lists.numbers, 'j', 1, 2);
    (void)join_texts(lists.strings);
    (void)texts_of(lists.strings, 'g');
    (void)first_number(lists.numbers, 'x', -1);

    ArgList joined = join_arglists(count + 1, args, args.size(), args);
    FUZZ_CHECK(joined.size() == count + 1 + args.size());
    for (const std::string& a : args) {
        std::size_t used = 0;
        (void)parse_number16(a.c_str(), used);
        FUZZ_CHECK(used <= a.size());
    }
    return 0;
}
