// The fast paths of the line loop. A fast path takes lines from the input's
// buffer many at a time where the stages provably have nothing to do with
// most of them (chosen once per run, see choose_fast_path). It keeps every
// counter and event exact and leaves any line it cannot be sure of to the
// ordinary pass of the loop.
#pragma once
#include <string_view>

struct Run;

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

// Which fast path the run can take, once its settings are read and its
// side files opened. The stages it cannot stand in for are found by asking
// the stage list which are active, so a stage added to the list is never
// passed over.
FastPath choose_fast_path(const Run& r);

// Takes what the run's fast path can from the current input; the loop
// reads the next line itself afterwards.
void fast_forward(Run& r);
