// Reading files ahead of their turn: a worker reads a small regular file
// whole and nothing else (a FIFO, a folder, a large file and a name that
// is not there are left to their turn, with nothing opened), and the walk
// takes a file read ahead as if it had opened it at its turn, except a file
// the run writes into, which is opened at its turn all the same.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "inputs/input_list.h"
#include "inputs/read_ahead_feed.h"
#include "io/read_ahead.h"
#include "platform/files_posix.h"
#include "support/run_vorel.h"

namespace {

// Waits for the observable end of a worker's part.
void wait_settled(const ReadAheadPool& pool, int ticket) {
    while (!read_ahead_settled(pool, ticket)) ::sched_yield();
}

struct AheadCase {
    const char* name;
    std::string content;  // of a regular file; unused for the others
    enum Kind { File, Fifo, Folder, Missing } kind;
    bool regular_by_listing;
    bool read;  // the worker reads it
};

TEST(ReadAhead, WorkersReadSmallRegularFilesAlone) {
    TempDir dir;
    const AheadCase cases[] = {
        {"small.txt", "one\ntwo\r\n", AheadCase::File, true, true},
        {"looked.txt", "looked at first\n", AheadCase::File, false, true},
        {"empty.txt", "", AheadCase::File, true, true},
        {"nul.txt", std::string("a\0b\x1a" "c\n", 6), AheadCase::File, true, true},
        {"large.txt", std::string(read_ahead_file_bytes, 'x'), AheadCase::File, true, false},
        {"fifo", "", AheadCase::Fifo, false, false},
        {"folder", "", AheadCase::Folder, false, false},
        {"missing.txt", "", AheadCase::Missing, false, false},
    };
    ReadAheadPool* pool = start_read_ahead(1);
    ASSERT_NE(pool, nullptr);
    for (const AheadCase& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.kind == AheadCase::File) dir.write(c.name, c.content);
        if (c.kind == AheadCase::Fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        if (c.kind == AheadCase::Folder) std::filesystem::create_directories(path);
        // A ticket is taken only once its file is settled: never dropped.
        const int ticket = read_ahead_submit(*pool, path, c.regular_by_listing);
        ASSERT_GT(ticket, 0) << c.name;
        // A batch of names that are not there behind it wakes the worker.
        int fillers[16];
        for (int& f : fillers) {
            f = read_ahead_submit(*pool, dir.file("missing-filler"), false);
            ASSERT_GT(f, 0);
        }
        read_ahead_wake(*pool);
        for (int f : fillers) {
            wait_settled(*pool, f);
            AheadFile none;
            EXPECT_FALSE(read_ahead_take(*pool, f, none));
        }
        wait_settled(*pool, ticket);
        if (c.kind == AheadCase::Fifo) {
            // Nobody holds the FIFO open for reading: a writer finds no reader.
            const int w = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            EXPECT_LT(w, 0) << c.name;
            EXPECT_EQ(errno, ENXIO) << c.name;
            if (w >= 0) ::close(w);
        }
        AheadFile got;
        const bool read = read_ahead_take(*pool, ticket, got);
        EXPECT_EQ(read, c.read) << c.name;
        if (read) {
            EXPECT_EQ(std::string(got.bytes, got.size), c.content) << c.name;
            struct stat st;
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_TRUE(got.id == file_id(st)) << c.name;
            read_ahead_release(*pool, ticket);
        }
    }
    stop_read_ahead(pool);
}

// The walk's side: a listed name handed over and read ahead is taken at
// its turn as the file that was read; one that the run writes into is
// opened at its turn and read as it stands then.
TEST(ReadAhead, TakenAtItsTurnUnlessTheRunWritesIt) {
    for (const bool written_by_run : {false, true}) {
        TempDir dir;
        const std::string path = dir.file("a.log");
        dir.write("a.log", "before\n");
        dir.write("first.log", "first\n");
        InputList list;
        // The front name is opened next: the one behind it is read ahead.
        list.names.push_back(InputEntry{dir.file("first.log"), 0, false, true});
        list.names.push_back(InputEntry{path, 0, false, true});
        list.walked.push_back(WalkedDirectory{});
        if (written_by_run) {
            struct stat st;
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            list.read_at_turn.push_back(file_id(st));
        }
        list.ahead = start_read_ahead(1);
        ASSERT_NE(list.ahead, nullptr);
        feed_read_ahead(list);
        EXPECT_EQ(list.names[0].ahead, 0);
        const int ticket = list.names[1].ahead;
        ASSERT_GT(ticket, 0);
        // Woken by a batch: more names handed over behind it.
        for (int i = 0; i < 16; ++i) list.names.push_back(InputEntry{dir.file("none"), 0, false, true});
        feed_read_ahead(list);
        wait_settled(*list.ahead, ticket);
        // The file changes between the read ahead and its turn.
        dir.write("a.log", "after\n");

        CurrentInput current;
        Events ev;
        std::string_view line;
        ASSERT_EQ(open_input(list, current, ev), OpenResult::OpenedFile);
        ASSERT_TRUE(read_line(*current.stream, line));
        EXPECT_EQ(line, "first\n");
        ASSERT_EQ(open_input(list, current, ev), OpenResult::OpenedFile);
        ASSERT_TRUE(read_line(*current.stream, line));
        EXPECT_EQ(line, written_by_run ? "after\n" : "before\n");
        close_input(current);
        stop_read_ahead(list.ahead);
        list.ahead = nullptr;
    }
}

}  // namespace

// A walk keeps to one thread unless VORELJOBS asks: a number, or "all" for
// every processor the process may run on.
TEST(ReadAheadJobs, OneThreadUnlessAsked) {
    EXPECT_EQ(read_ahead_jobs(nullptr), 1);
    EXPECT_EQ(read_ahead_jobs(""), 1);
    EXPECT_EQ(read_ahead_jobs("x"), 1);
    EXPECT_EQ(read_ahead_jobs("0"), 1);
    EXPECT_EQ(read_ahead_jobs("3"), 3);
    cpu_set_t set;
    ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
    if (CPU_COUNT(&set) <= 8) {
        EXPECT_EQ(read_ahead_jobs("all"), CPU_COUNT(&set));
    }
}
