#include "console/key_read.h"

KeyReadSettings read_key_settings(const OptionLists& lists) {
    KeyReadSettings s;
    s.active = has_letter(lists.strings, '$');
    return s;
}

int16_t key_exit_code(const KeyReadSettings& s, const OutputRouting& routing) {
    (void)s;
    (void)routing;
    return 0;
}
