// What a run's fast path is, as chosen once at its start (engine/fast_path.h
// chooses it and takes lines by it).
#pragma once
#include <string_view>

enum class FastKind {
    None,
    Copy,     // no stage but the case change: the lines are written as they come
    Grip,     // a line without `key` is dropped by the grip step
    NonGrip,  // the only stage; a line without `key` is written as it comes
};

struct FastPath {
    FastKind kind = FastKind::None;
    bool write_hits = false;   // Grip: a gripped line is written by the fast path too
    int case_change = 0;       // 1: -t1 upper case, 2: -t2 lower case
    std::string_view key;      // a string that every line the stage acts on holds
    bool fold = false;         // key compared with case ignored
    bool many = false;         // no key (any-mode, several strings): the
                               // stage's matcher finds the next line holding one
    // A line in which the key, or with `many` one of the strings, was found
    // passes the stage's test without a second search: the key is the
    // stage's only string (however often given), and no string holds a
    // newline (an occurrence then lies whole in the line it starts in).
    bool hit_decides = false;
    // With `many` and `hit_decides`, unless every hit hands the next lines
    // to the ordinary pass (a grip window, or Grip without write_hits): the
    // matcher lists the lines holding a string a stretch of the buffer at a
    // time, searching several lines at once.
    bool by_lines = false;
};
