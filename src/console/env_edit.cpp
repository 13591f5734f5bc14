/*
 * Reads from the number options whether -= was given; that result and one EnvState pass through
 * the preparing, per-line and finishing steps.
 */
#include "console/env_edit.h"

EnvSettings read_env_settings(const OptionLists& lists) {
    EnvSettings s;
    s.active = has_letter(lists.numbers, '=');
    return s;
}

void prepare_env(const EnvSettings& s, EnvState& st) {
    (void)s;
    (void)st;
}

bool env_edit_line(const EnvSettings& s, EnvState& st, std::string_view line, OutStream& out) {
    (void)s;
    (void)st;
    (void)line;
    (void)out;
    return true;
}

void finish_env(const EnvSettings& s, EnvState& st) {
    (void)s;
    (void)st;
}
