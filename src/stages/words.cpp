#include "stages/words.h"

WordsSettings read_words_settings(const OptionLists& lists) {
    (void)lists;
    return {};
}

Pass words_stage(const WordsSettings& s, WordsState& st, Line& line, Events& ev) {
    (void)st;
    (void)line;
    (void)ev;
    if (!s.active) return Pass::Keep;
    return Pass::Keep;
}
