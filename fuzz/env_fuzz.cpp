// The environment block editor on arbitrary images and commands. Images come
// two ways: as a stored image would (any bytes that the store accepts: a
// size that is a multiple of 16 with a list that ends inside, trailer and
// the rest as they happen to be), and as a run builds them from environment
// entries and a program path. Every command line of the text is applied in
// turn; a block never changes size, keeps its list end, and is left as it
// was when a command finds no room. The names a run touched, replayed onto
// the image it started from, give its own list of entries again (for an
// image built as a run builds it, every entry with a name, each once): that
// replay is how concurrent runs keep each other's changes.
//
// Input: byte 0 holds flags (bit 0 root block, bit 1 build rather than take),
// bytes 1-2 the image length (little end first), then the image bytes, then
// the commands, one per line.
#include <fcntl.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "env/env_block.h"
#include "env/env_store.h"
#include "fuzz_support.h"

namespace {
char out_buffer[4096];
OutStream null_output() {
    static int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return OutStream{fd, false, out_buffer, 0, sizeof out_buffer};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const bool root = data[0] & 1;
    const bool build = data[0] & 2;
    std::size_t length = static_cast<std::size_t>(data[1] | (data[2] << 8));
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    if (length > rest.size()) length = rest.size();
    std::string_view bytes = rest.substr(0, length);
    std::string_view commands = rest.substr(length);

    EnvBlock block;
    block.is_root = root;
    if (build) {
        // The bytes as environ entries; the capacity a little above their
        // size, or below it (the image then grows to what it needs).
        const std::size_t capacity = round_up16(bytes.size() / 2 + (data[0] >> 2) * 16);
        block.image = make_env_image(bytes, "/usr/bin/vorel", root, capacity);
        const std::size_t used = env_used_size(bytes, "/usr/bin/vorel", root);
        FUZZ_CHECK(block.image.size() == (capacity >= used ? capacity : round_up16(used)));
        FUZZ_CHECK(env_image_has_end(block.image));
    } else {
        if (!valid_env_image(bytes)) return 0;
        block.image.assign(bytes);
    }
    block.capacity = block.image.size();
    block.initial = block.image;
    block.loaded = true;
    block.selected = true;

    OutStream out = null_output();
    for_each_line(commands, [&](std::string_view line) {
        while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        const std::string before = block.image;
        int r = env_command(out, block, line, root);
        FUZZ_CHECK(r >= -1 && r <= 1);
        FUZZ_CHECK(block.image.size() == block.capacity);
        FUZZ_CHECK(env_image_has_end(block.image));
        if (r == 0) FUZZ_CHECK(block.image == before);
        for_each_env_entry(block.image, [](std::string_view) {});
    });
    out_flush(out);

    std::vector<std::string_view> names;
    bool repeated = false;
    for_each_env_entry(block.initial, [&](std::string_view e) {
        // An entry without a name cannot be named by a change either.
        const std::size_t eq = e.find('=');
        std::string_view name = e.substr(0, eq);
        repeated = repeated || eq == std::string_view::npos || eq == 0;
        for (std::string_view n : names) repeated = repeated || n == name;
        names.push_back(name);
    });
    // A list that starts with its ending zero but has bytes before the
    // first pair of zeros holds entries that no walk of the list names.
    if (names.empty() && block.initial.size() >= 2 && block.initial[1] != '\0') repeated = true;
    // Only images as runs make them: odd bytes behind a taken image's list
    // read as another trailer once a change has cleared them.
    if (build && !repeated) {
        EnvBlock base;
        base.image = block.initial;
        FUZZ_CHECK(env_replay(block, base));
        // The same entries in the same order (bytes behind the list that a
        // stored image may carry are not the replay's business).
        std::vector<std::string_view> want, got;
        for_each_env_entry(block.image, [&](std::string_view e) { want.push_back(e); });
        for_each_env_entry(base.image, [&](std::string_view e) { got.push_back(e); });
        FUZZ_CHECK(got == want);
    }
    return 0;
}
