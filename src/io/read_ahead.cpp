#include "io/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/files.h"
#include "platform/threads.h"

namespace {

constexpr int most_jobs = 64;

// A slot passes Free -> Queued (the run's thread) -> Working (a worker) ->
// Done (the worker) -> Free (the run's thread); or Queued -> Dropped (the
// run's thread took the file back) -> Free (the worker that meets it).
enum SlotState : int { Free, Queued, Working, Done, Dropped };

struct Slot {
    std::atomic<int> state{Free};
    // Set by the run's thread while the slot is Free.
    std::string path;
    bool regular = false;
    char* buf = nullptr;
    // What the worker found, valid once Done.
    bool ok = false;
    std::size_t size = 0;
    FileId id{};
};

// Reads the regular file `path` whole into `buf` (fewer than
// read_ahead_file_bytes bytes) as the line reader would, only with the
// largest read at once: a read that comes back short just as the bytes
// reach the size the file had when opened has met its end. Nothing but a
// regular file is opened: unless the listing said so, a look at what the
// name is comes first.
bool read_whole(const char* path, bool regular, char* buf, std::size_t& size, FileId& id) {
    FileInfo info;
    if (!regular && (path_info(path, info) != 0 || info.kind != FileKind::Regular ||
                     static_cast<std::size_t>(info.size) >= read_ahead_file_bytes))
        return false;
    const int fd = file_open_read(path, ReadOpen::InputNoWait);
    if (fd < 0) return false;
    bool ok = file_info(fd, info) == 0 && info.kind == FileKind::Regular &&
              static_cast<std::size_t>(info.size) < read_ahead_file_bytes;
    std::size_t got = 0;
    bool ended = false;
    while (ok && !ended) {
        const std::size_t room = read_ahead_file_bytes - got;
        const IoResult n = file_read(fd, buf + got, room);
        if (n.status == IoStatus::Interrupted) continue;
        if (n.status == IoStatus::End) {
            ended = true;
            break;
        }
        if (n.status != IoStatus::Ok) {
            ok = false;
            break;
        }
        got += n.bytes;
        if (info.size > 0 && got == static_cast<std::size_t>(info.size) && n.bytes < room)
            ended = true;
        else if (got == read_ahead_file_bytes)
            ok = false;  // it grew past what a slot holds
    }
    file_close(fd);
    if (!ok) return false;
    size = got;
    id = info.id;
    return true;
}

}  // namespace

// The slots, and a stack of those handed over (a slot is in it at most
// once). The workers take the file handed over last: the run's thread
// takes its files from the first on, and opens itself those that no worker
// took up yet, so the two meet part way and share a folder's files
// without waiting for each other. A worker sleeps while the stack is
// empty and is woken when a batch has gathered, not for every file.
struct ReadAheadPool {
    std::unique_ptr<Slot[]> slots;
    uint32_t count = 0;

    std::mutex lock;  // over the stack and sleeping workers
    std::unique_ptr<int[]> stack;
    uint32_t depth = 0;
    std::condition_variable work;  // the stack got slots, or the pool stops
    std::condition_variable done;  // a slot the run's thread waits for is Done
    std::atomic<int> sleeping{0};  // workers waiting for work
    std::atomic<bool> waiting{false};  // the run's thread waits for a slot
    bool stopping = false;
    std::vector<pthread_t> threads;
};

namespace {

// The slots that wake a sleeping worker.
uint32_t wake_batch(const ReadAheadPool& pool) { return std::max<uint32_t>(pool.count / 4, 1); }

// The next slot handed over, or -1 when the pool stops.
int next_slot(ReadAheadPool& pool) {
    std::unique_lock<std::mutex> held(pool.lock);
    if (pool.depth == 0 && !pool.stopping) {
        pool.sleeping.fetch_add(1);
        pool.work.wait(held, [&] { return pool.stopping || pool.depth > 0; });
        pool.sleeping.fetch_sub(1);
    }
    if (pool.stopping) return -1;
    return pool.stack[--pool.depth];
}

void* worker(void* arg) {
    ReadAheadPool& pool = *static_cast<ReadAheadPool*>(arg);
    for (;;) {
        const int at = next_slot(pool);
        if (at < 0) return nullptr;
        Slot& slot = pool.slots[static_cast<std::size_t>(at)];
        int queued = Queued;
        if (!slot.state.compare_exchange_strong(queued, Working)) {
            slot.state.store(Free);  // dropped while queued
            continue;
        }
        std::size_t size = 0;
        FileId id{};
        slot.ok = read_whole(slot.path.c_str(), slot.regular, slot.buf, size, id);
        slot.size = size;
        slot.id = id;
        slot.state.store(Done);
        if (pool.waiting.load()) {
            std::lock_guard<std::mutex> held(pool.lock);
            pool.done.notify_all();
        }
    }
}

}  // namespace

int read_ahead_jobs(const char* setting) {
    if (setting && *setting) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(setting, &end, 10);
        if (errno == 0 && *end == '\0' && n > 0) return static_cast<int>(std::min<long>(n, most_jobs));
    }
    // Unless asked, one thread: on a two-processor machine, idle, the
    // threaded walk of the benchmark's tree took 53.8 ms against 42.3 ms on
    // one thread (docs/bench.md); "all" asks for every processor.
    if (!setting || std::strcmp(setting, "all") != 0) return 1;
    return std::clamp(processor_count(), 1, most_jobs);
}

int read_ahead_slots(int workers) { return std::clamp(16 * workers, 32, 64); }

ReadAheadPool* start_read_ahead(int workers) {
    if (workers < 1) return nullptr;
    auto* pool = new ReadAheadPool;
    pool->count = static_cast<uint32_t>(read_ahead_slots(workers));
    pool->slots = std::make_unique<Slot[]>(pool->count);
    pool->stack = std::make_unique<int[]>(pool->count);
    pool->threads.reserve(static_cast<std::size_t>(workers));

    // The workers start with every signal blocked, so that a break is
    // always caught by the run's thread; and with a small stack.
    for (int i = 0; i < workers; ++i) {
        pthread_t t;
        if (start_quiet_thread(t, worker, pool, 256 * 1024) != 0) break;
        pool->threads.push_back(t);
    }
    if (pool->threads.empty()) {
        stop_read_ahead(pool);
        return nullptr;
    }
    return pool;
}

void stop_read_ahead(ReadAheadPool* pool) {
    if (!pool) return;
    {
        std::lock_guard<std::mutex> held(pool->lock);
        pool->stopping = true;
    }
    pool->work.notify_all();
    for (pthread_t t : pool->threads) ::pthread_join(t, nullptr);
    for (uint32_t i = 0; i < pool->count; ++i) delete[] pool->slots[i].buf;
    delete pool;
}

int read_ahead_submit(ReadAheadPool& pool, const std::string& path, bool regular) {
    for (uint32_t i = 0; i < pool.count; ++i) {
        Slot& s = pool.slots[i];
        if (s.state.load() != Free) continue;
        // A slot's buffer comes with its first file: a short walk touches
        // few of them.
        if (!s.buf) s.buf = new char[read_ahead_file_bytes];
        s.path = path;
        s.regular = regular;
        s.state.store(Queued);
        std::lock_guard<std::mutex> held(pool.lock);
        pool.stack[pool.depth++] = static_cast<int>(i);
        return static_cast<int>(i) + 1;
    }
    return 0;
}

void read_ahead_wake(ReadAheadPool& pool) {
    if (pool.sleeping.load() == 0) return;
    std::lock_guard<std::mutex> held(pool.lock);
    if (pool.depth >= wake_batch(pool)) pool.work.notify_all();
}

bool read_ahead_take(ReadAheadPool& pool, int ticket, AheadFile& out) {
    Slot& s = pool.slots[static_cast<std::size_t>(ticket - 1)];
    int state = Queued;
    // Not taken up yet: the run's thread opens it itself rather than wait.
    if (s.state.compare_exchange_strong(state, Dropped)) return false;
    if (state == Working) {
        pool.waiting.store(true);
        std::unique_lock<std::mutex> held(pool.lock);
        pool.done.wait(held, [&] { return s.state.load() == Done; });
        pool.waiting.store(false);
    }
    if (!s.ok) {
        s.state.store(Free);
        return false;
    }
    out.bytes = s.buf;
    out.size = s.size;
    out.id = s.id;
    return true;
}

void read_ahead_release(ReadAheadPool& pool, int ticket) {
    pool.slots[static_cast<std::size_t>(ticket - 1)].state.store(Free);
}

bool read_ahead_settled(const ReadAheadPool& pool, int ticket) {
    return pool.slots[static_cast<std::size_t>(ticket - 1)].state.load() == Done;
}
