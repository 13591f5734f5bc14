/*
 * Keeps one block's change list, with each name once and its latest change last, and turns it into
 * zero-ended "NAME=value" or "NAME" records and back; decoding rebuilds the list through the same
 * recording step.
 */
#include "env/env_changes.h"

void note_env_change(EnvChanges& changes, std::string_view name, std::string_view value,
                     bool deleted) {
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (changes[i].name == name) {
            // Erasing, rather than overwriting in place, moves a re-changed name to the end: A, B,
            // then A again gives B, A.
            changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    changes.push_back({std::string(name), deleted ? std::string() : std::string(value), deleted});
}

std::string encode_env_changes(const EnvChanges& changes) {
    std::string bytes;
    for (const EnvChange& c : changes) {
        bytes += c.name;
        if (!c.deleted) {
            bytes += '=';
            bytes += c.value;
        }
        bytes += '\0';
    }
    return bytes;
}

bool decode_env_changes(std::string_view bytes, EnvChanges& changes) {
    changes.clear();
    // A trailing zero byte guarantees every find below succeeds; empty input yields an empty list
    // and true.
    if (!bytes.empty() && bytes.back() != '\0') return false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\0', pos);
        std::string_view rec = bytes.substr(pos, end - pos);
        pos = end + 1;
        std::size_t eq = rec.find('=');
        std::string_view name = rec.substr(0, eq);
        // "A=" is refused because a set never has an empty value, and a record starting with "="
        // has an empty name.
        bool bad = name.empty() || (eq != std::string_view::npos && eq + 1 == rec.size());
        if (bad) {
            changes.clear();
            return false;
        }
        if (eq == std::string_view::npos)
            note_env_change(changes, name, {}, true);
        else
            note_env_change(changes, name, rec.substr(eq + 1), false);
    }
    return true;
}
