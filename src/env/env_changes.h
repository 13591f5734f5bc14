// The changes that runs made to one block: what reaches the shell. Each
// name appears once, in the order of its last change, with its final
// value, or as deleted. Stored beside the block's image and printed to the
// shell integration in one form: "NAME=value" or "NAME", each ending with a
// zero byte. A set never has an empty value (that is a delete), and names
// never hold "=", so the form reads back without doubt.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct EnvChange {
    std::string name;
    std::string value;
    bool deleted = false;
};

using EnvChanges = std::vector<EnvChange>;

// Records a change of `name`: an earlier one of the same name goes, the new
// one comes last.
void note_env_change(EnvChanges& changes, std::string_view name, std::string_view value,
                     bool deleted);

std::string encode_env_changes(const EnvChanges& changes);
// False (and `changes` empty) when the bytes are not in that form.
bool decode_env_changes(std::string_view bytes, EnvChanges& changes);
