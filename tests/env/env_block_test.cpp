// The block editor on byte images: commands, the capacity check with the
// trailer's spare byte, the root block, building images and selecting blocks.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include "env/env_block.h"
#include "env/env_chain.h"

using namespace std::string_literals;

namespace {

// The list bytes and whatever follows, padded with zeros to `cap`.
std::string padded(const std::string& bytes, std::size_t cap) {
    std::string s = bytes;
    s.resize(cap, '\0');
    return s;
}

// Captures what a command writes to its output stream.
class Capture {
public:
    Capture() : fd_(memfd_create("env-out", 0)) { stream_ = OutStream{fd_, false, buf_, 0, sizeof buf_}; }
    ~Capture() {
        out_flush(stream_);
        close(fd_);
    }
    OutStream& stream() { return stream_; }
    std::string text() {
        out_flush(stream_);
        std::string s(static_cast<std::size_t>(lseek(fd_, 0, SEEK_END)), '\0');
        if (pread(fd_, s.data(), s.size(), 0) < 0) s.clear();
        return s;
    }

private:
    int fd_;
    char buf_[256];
    OutStream stream_;
};

const std::string trailer = "\x01\x00P\0"s;  // count 1, program "P"

struct CommandCase {
    const char* name;
    std::string image;      // before, unpadded
    std::size_t cap;
    bool root;
    std::string command;
    int result;
    std::string after;      // unpadded; same as image when unchanged
    std::string output;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class EnvCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EnvCommand, ResultImageAndOutput) {
    const CommandCase& c = GetParam();
    EnvBlock b;
    b.image = padded(c.image, c.cap);
    b.capacity = c.cap;
    b.is_root = c.root;
    Capture out;
    EXPECT_EQ(env_command(out.stream(), b, c.command, c.root), c.result);
    EXPECT_EQ(b.image, padded(c.after, c.cap));
    EXPECT_EQ(out.text(), c.output);
    EXPECT_EQ(b.changed, c.result == 1 || b.image != padded(c.image, c.cap));
}

const std::string two = "A=1\0B=2\0\0"s + trailer;

const CommandCase command_cases[] = {
    {"set_new_goes_last", two, 32, false, "c=3", 1, "A=1\0B=2\0C=3\0\0"s + trailer, ""},
    {"changed_variable_moves_to_end", two, 32, false, "a=9", 1, "B=2\0A=9\0\0"s + trailer, ""},
    {"delete", two, 32, false, "B=", 1, "A=1\0\0"s + trailer, ""},
    {"delete_first_closes_up", two, 32, false, "a=", 1, "B=2\0\0"s + trailer, ""},
    {"delete_absent", two, 32, false, "Z=", -1, two, ""},
    {"second_equals_refused", two, 32, false, "A=b=c", -1, two, ""},
    {"second_equals_in_new_name", two, 32, false, "N=x=", -1, two, ""},
    {"no_equals", two, 32, false, "abc", -1, two, ""},
    {"empty_text", two, 32, false, "", -1, two, ""},
    {"show_upper_cases", two, 32, false, "=a", -1, two, "1"},
    {"show_stops_at_equals", two, 32, false, "=B=junk", -1, two, "2"},
    {"show_absent", two, 32, false, "=Q", -1, two, ""},
    {"list", two, 32, false, "=", -1, two, "A=1\nB=2\n"},
    {"empty_keeps_trailer", two, 32, false, "==", -1, "\0\0"s + trailer, ""},
    {"empty_with_text", two, 32, false, "==whatever", -1, "\0\0"s + trailer, ""},
    {"name_only_at_entry_start", "XA=1\0A=2\0\0"s + trailer, 32, false, "=A", -1,
     "XA=1\0A=2\0\0"s + trailer, "2"},
    {"delete_only_at_entry_start", "XA=1\0A=2\0\0"s + trailer, 32, false, "a=", 1,
     "XA=1\0\0"s + trailer, ""},
    {"delete_only_entry_leaves_two_zeros", "A=1\0\0"s + trailer, 32, false, "A=", 1,
     "\0\0"s + trailer, ""},
    {"set_into_empty_list", "\0\0"s + trailer, 32, false, "b=1", 1, "B=1\0\0"s + trailer, ""},
    {"names_in_the_block_are_not_folded", "path=1\0\0"s, 16, true, "path=", -1, "path=1\0\0"s, ""},
    {"value_keeps_its_case", "PATH=x\0B=1\0\0"s, 32, true, "path=c:\\dos", 1,
     "B=1\0PATH=c:\\dos\0\0"s, ""},
    {"root_has_no_trailer", "A=1\0\0"s, 16, true, "b=2", 1, "A=1\0B=2\0\0"s, ""},
    {"empty_root", "A=1\0\0"s, 16, true, "==", -1, "\0\0"s, ""},
    // Capacity 16 with a trailer: U=5, t = 2 + 2 + 1 (spare) = 5, so N <= 6.
    {"fits_exactly_with_spare_byte", "A=1\0\0"s + trailer, 16, false, "B=223", 1,
     "A=1\0B=223\0\0"s + trailer, ""},
    {"one_byte_over", "A=1\0\0"s + trailer, 16, false, "B=2234", 0, "A=1\0\0"s + trailer, ""},
    // Replacing frees the old entry first: 5 - 4 + 10 + 5 = 16.
    {"replace_counts_old_entry", "A=1\0\0"s + trailer, 16, false, "A=1234567", 1,
     "A=1234567\0\0"s + trailer, ""},
    {"replace_over", "A=1\0\0"s + trailer, 16, false, "A=12345678", 0, "A=1\0\0"s + trailer, ""},
    // Root: no trailer, no spare byte: 5 + 11 = 16.
    {"root_fits_exactly", "A=1\0\0"s, 16, true, "B=12345678", 1, "A=1\0B=12345678\0\0"s, ""},
    {"root_over", "A=1\0\0"s, 16, true, "B=123456789", 0, "A=1\0\0"s, ""},
    // A count of 0 means no trailer at all.
    {"count_zero_no_trailer", "A=1\0\0\0\0"s, 16, false, "B=12345678", 1, "A=1\0B=12345678\0\0"s, ""},
    // Trailer strings that run into the last byte count as 2.
    {"unended_trailer_counts_two", "A=1\0\0\x01\0PPPPPPPPP"s, 16, false, "B=123456", 1,
     "A=1\0B=123456\0\0\x01\0"s, ""},
    {"unended_trailer_over", "A=1\0\0\x01\0PPPPPPPPP"s, 16, false, "B=1234567", 0,
     "A=1\0\0\x01\0PPPPPPPPP"s, ""},
    // No pair of zero bytes within the capacity: no room for anything.
    {"no_end_set", "A=1\0B=23"s, 8, false, "C=1", 0, "A=1\0B=23"s, ""},
    {"no_end_show", "A=1\0B=23"s, 8, false, "=A", 0, "A=1\0B=23"s, ""},
    {"no_end_delete", "A=1\0B=23"s, 8, false, "A=", 0, "A=1\0B=23"s, ""},
};

INSTANTIATE_TEST_SUITE_P(Env, EnvCommand, ::testing::ValuesIn(command_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnvCommand, DeleteThenSetMakesFirstEntryWithTrailerBehind) {
    EnvBlock b;
    b.image = padded("A=1\0\0"s + trailer, 32);
    Capture out;
    EXPECT_EQ(env_command(out.stream(), b, "A=", false), 1);
    EXPECT_EQ(env_command(out.stream(), b, "C=3", false), 1);
    EXPECT_EQ(b.image, padded("C=3\0\0"s + trailer, 32));
    EXPECT_EQ(env_command(out.stream(), b, "=", false), -1);
    EXPECT_EQ(out.text(), "C=3\n");
}

TEST(EnvCommand, FillsToCapacityThenRefusesWithoutDamage) {
    // Setting ever more variables: each either fits and is listed, or is
    // refused and leaves the block as it was; the trailer always follows.
    EnvBlock b;
    b.image = make_env_image("", "PROG", false, 64);
    Capture out;
    std::string listed;
    int refused = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        std::string before = b.image;
        std::string cmd = std::string(1, c) + "=vvv";
        int r = env_command(out.stream(), b, cmd, false);
        if (r == 0) {
            EXPECT_EQ(b.image, before);
            ++refused;
        } else {
            ASSERT_EQ(r, 1);
            listed += cmd + "\n";
        }
    }
    EXPECT_GT(refused, 0);
    env_command(out.stream(), b, "=", false);
    EXPECT_EQ(out.text(), listed);
    std::size_t end = b.image.find("\0\0"s);
    EXPECT_EQ(b.image.substr(end + 2, 7), "\x01\0PROG\0"s);
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += n + " ";
    return s;
}

// What reaches the shell is the names a run changed: sets and deletes that
// changed the block, each once in the order of its last change; emptying
// names what the block held then. Shows, lists, refused and void commands
// name nothing.
TEST(EnvTouched, OnlyNamesTheRunChanged) {
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        std::string touched;
    } cases[] = {
        {"set_and_delete", {"new=1", "B=", "=A", "="}, "NEW B "},
        {"last_change_orders", {"X=1", "Y=2", "x=3"}, "Y X "},
        {"void_commands", {"a=b=c", "noequals", "=B", "=", ""}, ""},
        // The block may not know a variable the shell has (a higher block
        // starts from its process's start-up environment): deleting is
        // passed on.
        {"delete_absent", {"absent="}, "ABSENT "},
        {"no_room", {"BIG=" + std::string(200, 'v')}, ""},
        {"empty_names_what_was_held", {"==", "A=again"}, "B A "},
        {"empty_twice", {"==", "C=1", "=="}, "A B C "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvBlock b;
        b.image = make_env_image("A=1\0B=2\0"s, "P", false, 64);
        Capture out;
        for (const std::string& cmd : c.commands) env_command(out.stream(), b, cmd, false);
        EXPECT_EQ(joined(b.touched), c.touched);
    }
}

// Two runs that loaded the same image: the second one's changes, replayed
// onto what the first stored, keep both, with the later value of a name
// both changed; its emptying drops only what it saw.
TEST(EnvReplay, ConcurrentRunsKeepEachOthersChanges) {
    const std::string start = make_env_image("KEEP=1\0SHARED=0\0"s, "P", false, 128);
    Capture out;
    EnvBlock first, second;
    first.image = first.initial = start;
    second.image = second.initial = start;
    for (const char* cmd : {"ONE=1", "SHARED=first"}) env_command(out.stream(), first, cmd, false);
    for (const char* cmd : {"==", "TWO=2", "SHARED=second"})
        env_command(out.stream(), second, cmd, false);

    EnvBlock stored;
    stored.image = first.initial;
    ASSERT_TRUE(env_replay(first, stored));
    EXPECT_EQ(stored.image, first.image);  // alone, the replay is the run's own image
    ASSERT_TRUE(env_replay(second, stored));
    out_flush(out.stream());
    EnvBlock lister;
    lister.image = stored.image;
    Capture listing;
    env_command(listing.stream(), lister, "=", false);
    EXPECT_EQ(listing.text(), "ONE=1\nTWO=2\nSHARED=second\n");
}

// Deleting before setting: a run that freed room and then grew another
// variable replays within the same capacity.
TEST(EnvReplay, NeedsNoMoreRoomThanTheRunDid) {
    const std::string start = make_env_image("A=1\0B="s + std::string(20, 'b') + "\0"s, "P", true, 32);
    EnvBlock run;
    run.image = run.initial = start;
    Capture out;
    EXPECT_EQ(env_command(out.stream(), run, "B=", true), 1);
    EXPECT_EQ(env_command(out.stream(), run, "A=" + std::string(20, 'a'), true), 1);
    EXPECT_EQ(env_command(out.stream(), run, "B=2", true), 1);
    EnvBlock base;
    base.image = start;
    EXPECT_TRUE(env_replay(run, base));
    EXPECT_EQ(base.image, run.image);
}

// The fuzz target found it: a run that changed the only variable to a
// value that filled the block could not replay onto the image it loaded,
// as deleting first left an empty list, which a command counts one byte
// larger than it is; the change was then reported as not kept.
TEST(EnvReplay, OnlyVariableGrownToFillTheBlockReplays) {
    for (const bool root : {false, true}) {
        const std::string start = make_env_image("A=1\0"s, "/usr/bin/vorel", root, 32);
        EnvBlock run;
        run.image = run.initial = start;
        Capture out;
        // The longest value the command accepts in this block.
        std::string value = "1";
        while (true) {
            EnvBlock probe = run;
            if (env_command(out.stream(), probe, "A=" + value + "x", root) != 1) break;
            value += "x";
        }
        ASSERT_EQ(env_command(out.stream(), run, "A=" + value, root), 1);
        EnvBlock base;
        base.image = start;
        EXPECT_TRUE(env_replay(run, base)) << (root ? "root" : "with trailer") << ", value of " << value.size();
        EXPECT_EQ(base.image, run.image);
        // A command on an empty list still counts its two zero bytes: the
        // same value finds no room there.
        EnvBlock empty;
        empty.image = make_env_image("", "/usr/bin/vorel", root, 32);
        EXPECT_EQ(env_command(out.stream(), empty, "A=" + value, root), 0);
    }
}

// A block whose program path ends on its last byte counts its trailer as
// the count's two bytes alone. A run that replaced a variable there with a
// value that just fitted was applied, but its replay deleted the old entry
// first, which cut the trailer down to its count, and the set then counted
// that trailer two bytes larger than the run's own command did: the change
// was reported as lack of space (and lost from the stored block).
TEST(EnvReplay, TrailerEndingOnTheLastByteReplaysWhatFitted) {
    // 8 bytes of entries and the ending zero, then 2 + 20 + 1 of trailer: 32.
    const std::string start = make_env_image("A=1\0B=2\0"s, std::string(20, 'p'), false, 0);
    ASSERT_EQ(start.size(), 32u);
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        int last_result;
    } cases[] = {
        // 9 - 4 + (2 + 22 + 1) + 2 = 32.
        {"replace_fits_exactly", {"B=" + std::string(22, 'v')}, 1},
        {"replace_one_byte_over", {"B=" + std::string(23, 'v')}, 0},
        // The delete itself cut the trailer: the set counts it as 4 (count,
        // empty string, spare byte): 5 - 4 + 27 + 4 = 32.
        {"delete_then_replace", {"A=", "B=" + std::string(24, 'v')}, 1},
        {"new_name_fits_exactly", {"C=" + std::string(18, 'v')}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvBlock run;
        run.image = run.initial = start;
        Capture out;
        int last = 0;
        for (const std::string& cmd : c.commands) last = env_command(out.stream(), run, cmd, false);
        ASSERT_EQ(last, c.last_result);
        EnvBlock base;
        base.image = start;
        EXPECT_TRUE(env_replay(run, base));
        EXPECT_EQ(base.image, run.image);
    }
}

struct ImageCase {
    const char* name;
    std::string entries;
    bool root;
    std::size_t capacity;
    std::string image;  // unpadded
    std::size_t size;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class EnvImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(EnvImage, Layout) {
    const ImageCase& c = GetParam();
    std::string img = make_env_image(c.entries, "/bin/x", c.root, c.capacity);
    EXPECT_EQ(img.size(), c.size);
    EXPECT_EQ(img, padded(c.image, c.size));
    EXPECT_TRUE(env_image_has_end(img));
}

const ImageCase image_cases[] = {
    // 8 bytes of entries, the ending zero, count, "/bin/x" and its zero: 18.
    {"rounded_up", "A=1\0B=2\0"s, false, 0, "A=1\0B=2\0\0\x01\0/bin/x\0"s, 32},
    {"capacity_kept", "A=1\0"s, false, 64, "A=1\0\0\x01\0/bin/x\0"s, 64},
    {"root_without_trailer", "A=1\0B=2\0"s, true, 0, "A=1\0B=2\0\0"s, 16},
    {"empty_list_two_zeros", ""s, false, 0, "\0\0\x01\0/bin/x\0"s, 16},
    {"empty_strings_skipped", "\0A=1\0\0B=2\0"s, true, 0, "A=1\0B=2\0\0"s, 16},
    {"exact_multiple", "ABCDEFGHIJKLMN\0"s, true, 0, "ABCDEFGHIJKLMN\0\0"s, 16},
};

INSTANTIATE_TEST_SUITE_P(Env, EnvImage, ::testing::ValuesIn(image_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SelectCase {
    const char* name;
    std::vector<int> values;
    bool has_root;
    std::string selected;  // one letter per block of a 4-block chain
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class EnvSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(EnvSelect, Blocks) {
    const SelectCase& c = GetParam();
    EnvChain chain(4);
    chain.back().is_root = c.has_root;
    select_env_blocks(chain, c.values);
    std::string got;
    for (const EnvBlock& b : chain) got += b.selected ? 'x' : '.';
    EXPECT_EQ(got, c.selected);
}

const SelectCase select_cases[] = {
    {"negative_all", {-1}, true, "xxxx"},
    {"negative_wins", {2, -5}, true, "xxxx"},
    {"zero_root_alone", {0}, true, "...x"},
    {"own_block", {1}, true, "x..."},
    {"own_and_parent", {2}, true, "xx.."},
    {"own_and_root", {0, 1}, true, "x..x"},
    {"beyond_the_chain", {9}, true, "xxxx"},
    {"zero_without_root", {0}, false, "...."},
    {"largest_counts", {1, 3}, true, "xxx."},
};

INSTANTIATE_TEST_SUITE_P(Env, EnvSelect, ::testing::ValuesIn(select_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnvSizeSetting, RoundedAndBounded) {
    struct {
        const char* text;
        std::size_t size;
    } cases[] = {{nullptr, 32768}, {"", 32768},     {"abc", 32768},    {"-5", 32768},
                 {"12k", 32768},   {"0", 0},        {"1", 16},         {"16", 16},
                 {"17", 32},       {"65520", 65520}, {"65521", 65520}, {"99999999999999", 65520}};
    for (const auto& c : cases)
        EXPECT_EQ(env_size_setting(c.text), c.size) << (c.text ? c.text : "(unset)");
}

}  // namespace
