#include "engine/walk_ahead.h"

#include <cstdlib>

#include "inputs/read_ahead_feed.h"

namespace {
// Entries a walk takes before its pool starts.
constexpr int entries_before_pool = 8;

bool walks_listed_names(const InputList& list) {
    if (list.walk_directories) return true;
    for (const InputEntry& e : list.names)
        if (e.walk_parent >= 0) return true;
    return false;
}
}  // namespace

int walk_ahead_workers(const Run& r, const char* jobs_setting) {
    const LoopSettings& L = r.s.loop;
    if (!walks_listed_names(r.inputs)) return 0;
    // A run that may stop before its last input would have opened files
    // it never reaches.
    if (limit_in_force(r) && !L.limit_per_file) return 0;
    if (!L.in_ranges.empty() && !L.in_per_file) return 0;
    if (L.commands_only) return 0;
    if (r.routing.replacing || r.sides.active || r.s.env.active) return 0;
    return read_ahead_jobs(jobs_setting) - 1;
}

WalkAhead::WalkAhead(Run& run) : r(run) { workers = walk_ahead_workers(r, std::getenv("VORELJOBS")); }

WalkAhead::~WalkAhead() {
    stop_read_ahead(r.inputs.ahead);
    r.inputs.ahead = nullptr;
}

void walk_ahead_step(WalkAhead& w) {
    if (w.workers <= 0) return;
    if (!w.r.inputs.ahead) {
        if (++w.entries_seen < entries_before_pool) return;
        w.r.inputs.ahead = start_read_ahead(w.workers);
        if (!w.r.inputs.ahead) {
            w.workers = 0;  // no thread could be started: every file at its turn
            return;
        }
        for (const GrowingFile& g : w.r.routing.growing) w.r.inputs.read_at_turn.push_back(g.id);
    }
    feed_read_ahead(w.r.inputs);
}
