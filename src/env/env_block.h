// Environment blocks as byte images, and the commands of -= on them.
//
// A block is a fixed area of `capacity` bytes: entries NAME=value, each with a
// zero byte, then one more zero byte (an empty list is two zero bytes). Every
// block but the root's has a trailer right behind the list: a 16-bit count,
// low byte first, and that many zero-terminated strings (the program path).
// Bytes after the trailer are kept at zero by every change made here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/out_stream.h"

// The process a block belongs to: its id and its start time (clock ticks
// after boot), so that a reused process id is never taken for the old one.
struct EnvOwner {
    int pid = 0;
    unsigned long long start = 0;
};

struct EnvBlock {
    std::size_t capacity = 0;  // bytes; image.size() once loaded
    EnvOwner owner;
    bool is_root = false;
    bool selected = false;     // chosen by the -= values of the run
    bool loaded = false;
    bool changed = false;      // to be stored at the end of the run
    std::string image;
    // What the run did to the block, for the store and the shell: the names
    // it set or deleted, each once, in the order of its last change (their
    // final values are in `image`), and the image as loaded, on which those
    // changes are replayed when nothing else is stored at the end.
    std::vector<std::string> touched;
    std::string initial;
};

using EnvChain = std::vector<EnvBlock>;

// Largest block the program builds or accepts from the store.
inline constexpr std::size_t env_image_limit = 16u * 1024u * 1024u;

inline std::size_t round_up16(std::size_t n) { return (n + 15) / 16 * 16; }

// Bytes a block needs for the entries of `entries` (a run of zero-terminated
// strings, as /proc/PID/environ holds them; empty strings are passed over),
// the ending zero and, unless `root`, the trailer with `program`.
std::size_t env_used_size(std::string_view entries, std::string_view program, bool root);

// The image of such a block at `capacity` bytes (at least its used size,
// rounded up to 16 when capacity is smaller than that).
std::string make_env_image(std::string_view entries, std::string_view program, bool root,
                           std::size_t capacity);

// Applies one command to one block: -1 when there was nothing to do or only
// output was written, 0 when there is no room (the block is unchanged), 1
// when the block changed. Listing and show output go to `out`. Emptying the
// list answers -1 but marks the block changed.
int env_command(OutStream& out, EnvBlock& block, std::string_view text, bool is_root);

// The room a set counts. A command counts it as its checks say: an empty
// list as its two zero bytes, and the trailer behind the list as it is now.
// A replay counts the list it makes exactly, and the trailer that the block
// had before the replay began (`trailer`, the size a command counted then):
// its deletes may have cut a trailer that ran into the block's last byte
// down to its count, after which a command would count it larger than the
// run's own change did.
struct EnvRoom {
    bool replay = false;
    std::size_t trailer = 0;
};

// Sets NAME=value, or deletes NAME when `value` is empty, with the name as
// given (no case folding): steps 4 to 9 of a command. Same results as
// env_command; the name is recorded as touched when the block changed.
int env_set_entry(EnvBlock& block, std::string_view name, std::string_view value, bool is_root,
                  const EnvRoom& room = {});

// Replays what the run did to block `b` onto `base` (another image of the
// same block): every name the run touched is deleted, then those it left
// set are set again to their final values, in the order of their last
// change. Entries the run never touched keep their place and value, and on
// the image the run loaded (without repeated names) this gives the run's
// own image. Deleting first means that no step needs more room than the
// end result (sets count the room as EnvRoom says for a replay). False
// when a set finds no room (the others still happen).
bool env_replay(const EnvBlock& b, EnvBlock& base);

// The value of the entry NAME in the list of the image; false when absent.
bool env_lookup(std::string_view image, std::string_view name, std::string_view& value);

// Marks the selected blocks from the values of all -= options of the run:
// any negative value selects all; else blocks 1..n for the largest n, and
// the root block when some value is 0.
void select_env_blocks(EnvChain& chain, const std::vector<int>& values);

// Calls `fn(entry)` for every entry of the list, from the start up to the
// empty entry (or the end of the image).
template <class Fn>
void for_each_env_entry(std::string_view image, Fn fn) {
    std::size_t pos = 0;
    while (pos < image.size() && image[pos] != '\0') {
        std::size_t end = image.find('\0', pos);
        if (end == std::string_view::npos) end = image.size();
        fn(image.substr(pos, end - pos));
        pos = end + 1;
    }
}

// True when the image holds a pair of zero bytes (the end of its list).
bool env_image_has_end(std::string_view image);
