// Reading small regular files ahead of their turn on other threads, for a
// walk over many files: a worker opens such a file and reads it whole into
// a slot of its own; the walk takes the slot when the file's turn comes and
// reads its lines from there. Only what cannot change what the run does is
// done ahead: a worker writes nothing, says nothing and opens nothing but a
// regular file (a FIFO or a device is left alone: opening one can wait, or
// act). A file that did not open or read, that is too large for a slot, or
// whose slot a worker has not taken up yet, is opened at its turn as if it
// had never been handed over, so every message and failure comes from
// there, in the walk's order.
//
// The slots are the bound: a pool holds at most read_ahead_slots(workers)
// files of fewer than read_ahead_file_bytes bytes each, however large the
// walk. Workers never allocate (the counted allocator belongs to the
// thread of the run) and take no signals (a break is the run's thread's).
#pragma once
#include <cstddef>
#include <string>

#include "io/file_id.h"

// A file of this size or more is read at its turn.
constexpr std::size_t read_ahead_file_bytes = 128 * 1024;

// How many threads a run may work on: VORELJOBS when it is a positive
// number, the processors this process may run on when it is "all", else 1.
int read_ahead_jobs(const char* setting);

// The slots of a pool with this many workers.
int read_ahead_slots(int workers);

struct ReadAheadPool;

// A pool of `workers` threads; null when not one could be started (then
// every file is read at its turn).
ReadAheadPool* start_read_ahead(int workers);
// Ends the workers and frees the pool and its slots.
void stop_read_ahead(ReadAheadPool* pool);

// Hands the file `path` to the workers: its ticket (positive), or 0 when
// every slot is taken. `regular`: a listing said the name is a regular file
// itself; else a worker looks before it opens the name.
int read_ahead_submit(ReadAheadPool& pool, const std::string& path, bool regular);

// Wakes sleeping workers when enough files wait for them; until then the
// run's thread reads them at their turn.
void read_ahead_wake(ReadAheadPool& pool);

// A file as read ahead: its bytes from the start to its end, and which
// file it is.
struct AheadFile {
    const char* bytes = nullptr;
    std::size_t size = 0;
    FileId id{};
};

// At the file's turn: waits for the worker that reads it, if one does.
// False when the file is to be opened at its turn (not taken up yet, not a
// regular file, too large, failed); the ticket is then given back. On true
// the bytes stay valid until read_ahead_release.
bool read_ahead_take(ReadAheadPool& pool, int ticket, AheadFile& out);
// Gives the slot of a taken ticket back.
void read_ahead_release(ReadAheadPool& pool, int ticket);

// For the tests: a worker has done with the ticket's file (read it, or
// found it is to be read at its turn).
bool read_ahead_settled(const ReadAheadPool& pool, int ticket);
