#include "env/env_block.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_search.h"
#include "text/compare.h"

namespace {

// Offset just past the first pair of zero bytes within the image; 0 when
// there is none.
std::size_t list_end(const char* img, std::size_t cap) {
    std::size_t i = 0;
    while (i + 1 < cap) {
        const void* z = std::memchr(img + i, 0, cap - 1 - i);
        if (!z) return 0;
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(z) - img);
        if (img[at + 1] == '\0') return at + 2;
        i = at + 1;
    }
    return 0;
}

// Offset of the entry that starts with `key` (NAME=) within the first u
// bytes, or npos.
std::size_t find_entry(const char* img, std::size_t u, std::string_view key) {
    std::size_t from = 0;
    while (from < u) {
        const void* hit = find_bytes(img + from, u - from, key.data(), key.size());
        if (!hit) break;
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - img);
        if (at == 0 || img[at - 1] == '\0') return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

// The trailer behind a list that ends at u: `check` is the size the
// capacity test counts (with its spare byte), `keep` the bytes that move
// with the list.
struct Trailer {
    std::size_t check = 0;
    std::size_t keep = 0;
};

Trailer trailer_at(const char* img, std::size_t cap, std::size_t u, bool is_root) {
    if (is_root || u + 2 > cap) return {};
    unsigned count = static_cast<unsigned char>(img[u]) |
                     static_cast<unsigned>(static_cast<unsigned char>(img[u + 1])) << 8;
    if (count == 0) return {};
    std::size_t q = u + 2;
    for (unsigned k = 0; k < count; ++k) {
        const void* z = q < cap ? std::memchr(img + q, 0, cap - q) : nullptr;
        std::size_t at = z ? static_cast<std::size_t>(static_cast<const char*>(z) - img) : cap;
        if (at + 1 >= cap) return {2, 2};  // the strings run into the last byte
        q = at + 1;
    }
    return {q - u + 1, q - u};
}

// Lays out a list of `list_len` entry bytes (already at the start of the
// image) with its ending zero, the trailer and zeros up to the capacity.
void close_list(std::string& image, std::size_t list_len, std::string_view trailer) {
    char* img = image.data();
    std::size_t e = list_len;
    if (e == 0) {
        img[0] = img[1] = '\0';
        e = 2;
    } else {
        img[e++] = '\0';
    }
    // A trailer that ran into the block's last byte keeps what still fits
    // (its count at least: every set leaves room for that).
    const std::size_t kept = std::min(trailer.size(), image.size() - e);
    std::memcpy(img + e, trailer.data(), kept);
    e += kept;
    std::memset(img + e, 0, image.size() - e);
}

void list_entries(OutStream& out, std::string_view image) {
    for_each_env_entry(image, [&](std::string_view entry) {
        out_write(out, entry);
        out_char(out, '\n');
    });
}

// Puts `name` at the end of the touched names, once.
void note_touched(EnvBlock& block, std::string_view name) {
    std::vector<std::string>& t = block.touched;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == name) {
            std::string kept = std::move(t[i]);
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
            t.push_back(std::move(kept));
            return;
        }
    t.emplace_back(name);
}

// Emptying deletes each name the list held then, and only those: a shell
// is never asked to drop a variable this block did not have.
void empty_list(EnvBlock& block, bool is_root) {
    std::string& image = block.image;
    if (image.size() < 2) return;
    for_each_env_entry(image, [&](std::string_view entry) {
        std::size_t eq = entry.find('=');
        if (eq != std::string_view::npos && eq > 0) note_touched(block, entry.substr(0, eq));
    });
    std::size_t u = list_end(image.data(), image.size());
    Trailer t = u ? trailer_at(image.data(), image.size(), u, is_root) : Trailer{};
    std::string trailer(image.data() + u, t.keep);
    close_list(image, 0, trailer);
    block.changed = true;
}

}  // namespace

std::size_t env_used_size(std::string_view entries, std::string_view program, bool root) {
    std::size_t list = 0;
    std::size_t pos = 0;
    while (pos < entries.size()) {
        std::size_t end = entries.find('\0', pos);
        if (end == std::string_view::npos) end = entries.size();
        if (end > pos) list += end - pos + 1;
        pos = end + 1;
    }
    list = list == 0 ? 2 : list + 1;
    return list + (root ? 0 : 2 + program.size() + 1);
}

std::string make_env_image(std::string_view entries, std::string_view program, bool root,
                           std::size_t capacity) {
    std::size_t used = env_used_size(entries, program, root);
    if (capacity < used) capacity = round_up16(used);
    std::string image(capacity, '\0');
    std::size_t e = 0;
    std::size_t pos = 0;
    while (pos < entries.size()) {
        std::size_t end = entries.find('\0', pos);
        if (end == std::string_view::npos) end = entries.size();
        if (end > pos) {
            std::memcpy(image.data() + e, entries.data() + pos, end - pos);
            e += end - pos + 1;
        }
        pos = end + 1;
    }
    e = e == 0 ? 2 : e + 1;
    if (!root) {
        image[e] = 1;  // count 1, low byte first
        image[e + 1] = 0;
        std::memcpy(image.data() + e + 2, program.data(), program.size());
    }
    return image;
}

bool env_image_has_end(std::string_view image) {
    return list_end(image.data(), image.size()) != 0;
}

int env_command(OutStream& out, EnvBlock& block, std::string_view text, bool is_root) {
    // A command is a zero-terminated string: a zero byte ends it. (Lines
    // never hold one, but a name with a zero inside would match an entry
    // across its end.)
    text = text.substr(0, text.find('\0'));
    bool show = false;
    std::string cmd;
    if (!text.empty() && text[0] == '=') {
        std::size_t stop = text.find('=', 1);
        std::string_view name = text.substr(1, stop == std::string_view::npos ? stop : stop - 1);
        if (name.empty()) {
            if (text.size() >= 2 && text[1] == '=')
                empty_list(block, is_root);
            else
                list_entries(out, block.image);
            return -1;
        }
        cmd.reserve(name.size() + 1);
        cmd.append(name);
        cmd.push_back('=');
        show = true;
    } else {
        if (text.empty()) return -1;
        cmd.assign(text);
    }

    std::size_t p = cmd.find('=');
    if (p == std::string::npos || p == 0) return -1;
    if (cmd.find('=', p + 1) != std::string::npos) return -1;
    for (std::size_t i = 0; i < p; ++i)
        cmd[i] = fold_char(cmd[i]);

    if (show) {
        std::string_view value;
        if (env_lookup(block.image, std::string_view(cmd).substr(0, p), value))
            out_write(out, value.data(), value.size());
        // A list without its end shows nothing.
        return env_image_has_end(block.image) ? -1 : 0;
    }
    return env_set_entry(block, std::string_view(cmd).substr(0, p),
                         std::string_view(cmd).substr(p + 1), is_root);
}

bool env_lookup(std::string_view image, std::string_view name, std::string_view& value) {
    const std::size_t u = list_end(image.data(), image.size());
    if (u == 0) return false;
    std::string key(name);
    key.push_back('=');
    const std::size_t at = find_entry(image.data(), u, key);
    if (at == std::string_view::npos) return false;
    const std::size_t len = std::strlen(image.data() + at);
    value = image.substr(at + key.size(), len - key.size());
    return true;
}

int env_set_entry(EnvBlock& block, std::string_view name, std::string_view value, bool is_root,
                  const EnvRoom& room) {
    std::string cmd(name);
    cmd.push_back('=');
    const std::size_t p = name.size();
    cmd.append(value);

    std::string& image = block.image;
    const std::size_t cap = image.size();
    char* img = image.data();
    const std::size_t u = list_end(img, cap);
    if (u == 0) return 0;

    const std::size_t at = find_entry(img, u, std::string_view(cmd).substr(0, p + 1));
    const bool found = at != std::string_view::npos;
    const std::size_t len = found ? std::strlen(img + at) + 1 : 0;

    const Trailer t = trailer_at(img, cap, u, is_root);
    const bool set = cmd.size() > p + 1;
    if (!set && !found) {
        // Nothing to delete here, but the shell the block stands for may
        // have the variable (a block above the parent starts from what its
        // process was started with): the delete still reaches it.
        note_touched(block, name);
        return -1;
    }
    const std::size_t n = cmd.size() + 1;
    // The list after the change: its entries and ending zero. A command
    // counts an empty list as its two zero bytes plus the new entry.
    const std::size_t list_after = room.replay && u == 2 ? n + 1 : u - len + n;
    const std::size_t trailer_room = room.replay ? room.trailer : t.check;
    if (set && list_after + trailer_room > cap) return 0;

    std::string trailer(img + u, t.keep);
    std::size_t e = u == 2 ? 0 : u - 1;  // entry bytes of the list
    if (found) {
        std::memmove(img + at, img + at + len, e - (at + len));
        e -= len;
    }
    if (set) {
        std::memcpy(img + e, cmd.data(), cmd.size());
        img[e + cmd.size()] = '\0';
        e += n;
    }
    close_list(image, e, trailer);
    block.changed = true;
    note_touched(block, name);
    return 1;
}

bool env_replay(const EnvBlock& b, EnvBlock& base) {
    EnvRoom room{true, 0};
    if (const std::size_t u = list_end(base.image.data(), base.image.size()))
        room.trailer = trailer_at(base.image.data(), base.image.size(), u, b.is_root).check;
    for (const std::string& name : b.touched) env_set_entry(base, name, {}, b.is_root);
    bool fits = true;
    std::string_view value;
    for (const std::string& name : b.touched)
        if (env_lookup(b.image, name, value) && env_set_entry(base, name, value, b.is_root, room) == 0)
            fits = false;
    return fits;
}

void select_env_blocks(EnvChain& chain, const std::vector<int>& values) {
    bool all = false, zero = false;
    int largest = 0;
    for (int v : values) {
        if (v < 0) all = true;
        if (v == 0) zero = true;
        largest = std::max(largest, v);
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EnvBlock& b = chain[i];
        b.selected = all || static_cast<int>(i) < largest || (zero && b.is_root);
    }
}
