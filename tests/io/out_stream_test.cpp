// The output buffer: pieces of every size leave in the order they were
// written, into a file and into a pipe whose reader is slow and whose
// writer is interrupted by signals (short writes and EINTR on the way).
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "io/out_stream.h"
#include "support/run_vorel.h"

namespace {

// Sizes around the buffer (64 KB), pieces that fit beside what it holds and
// pieces that overflow it, each with its own run of letters.
const std::vector<std::size_t> piece_sizes = {1,     100,   16383, 16384, 16385, 5,     70000,
                                              3,     65535, 65536, 65537, 40000, 20000, 1,
                                              32768, 200000, 7,    16384, 16384, 9,
                                              15000, 15000, 15000, 15000, 100000, 15000, 15000,
                                              15000, 15000, 100000};

std::string pieces_written(OutStream& out) {
    std::string expected;
    for (std::size_t k = 0; k < piece_sizes.size(); ++k) {
        std::string piece(piece_sizes[k], ' ');
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + (k * 5 + i) % 26);
        out_write(out, piece);
        expected += piece;
    }
    out_flush(out);
    return expected;
}

TEST(OutStream, PiecesOfEverySizeKeepTheirOrderInAFile) {
    TempDir dir;
    OutStream out;
    ASSERT_TRUE(open_out_file(out, dir.file("out").c_str(), false));
    const std::string expected = pieces_written(out);
    close_out_stream(out);
    EXPECT_TRUE(dir.read("out") == expected);
}

// Blocks, as the fast paths hand them over, into a file that already holds
// bytes: a write into a regular file ends on a large boundary of the file
// and the stream holds the rest, which must still come out in its place.
TEST(OutStream, BlocksAfterEveryStartKeepTheirOrderInAFile) {
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{1234}, std::size_t{65535},
                                    std::size_t{65536}, std::size_t{100000}}) {
        for (const bool append : {false, true}) {
            TempDir dir;
            const std::string before(start, '#');
            dir.write("out", before);
            OutStream out;
            if (append) {
                ASSERT_TRUE(open_out_file(out, dir.file("out").c_str(), true));
            } else {
                // A descriptor left where the bytes before end, as a shell
                // hands one over after a command wrote there.
                out.fd = ::open(dir.file("out").c_str(), O_WRONLY);
                ASSERT_GE(out.fd, 0);
                ASSERT_EQ(::lseek(out.fd, static_cast<off_t>(start), SEEK_SET), static_cast<off_t>(start));
                out.owns_fd = true;
            }
            // Past the first megabyte, after which writes are cut.
            std::string expected = before;
            for (int round = 0; round < 3; ++round)
                for (std::size_t k = 0; k < piece_sizes.size(); ++k) {
                    const std::string piece(piece_sizes[k], static_cast<char>('a' + (k + round) % 26));
                    out_write_block(out, piece.data(), piece.size());
                    expected += piece;
                }
            close_out_stream(out);
            EXPECT_TRUE(dir.read("out") == expected) << "start " << start << (append ? " appending" : "");
        }
    }
}

// Two streams into one file (as standard output and error sent to the same
// file): what one holds leaves before the other writes.
TEST(OutStream, TwoStreamsIntoOneFileKeepTheOrderOfWriting) {
    TempDir dir;
    OutStream a, b;
    ASSERT_TRUE(open_out_file(a, dir.file("out").c_str(), true));
    ASSERT_TRUE(open_out_file(b, dir.file("out").c_str(), true));
    std::string expected;
    for (int round = 0; round < 3; ++round)  // past the first megabyte of each
        for (std::size_t k = 0; k < piece_sizes.size(); ++k) {
            OutStream& to = k % 3 == 1 ? b : a;
            const std::string piece(piece_sizes[k], static_cast<char>('a' + (k + round) % 26));
            if (k % 2) out_write_block(to, piece.data(), piece.size());
            else out_write(to, piece);
            expected += piece;
        }
    close_out_stream(a);
    close_out_stream(b);
    EXPECT_TRUE(dir.read("out") == expected);
}

void ignore_signal(int) {}

TEST(OutStream, PiecesKeepTheirOrderThroughInterruptedWritesToAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string got;
    std::thread reader([&] {
        sigset_t alarm;  // the signal is for the writer
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        char chunk[3000];
        for (;;) {
            ssize_t r = ::read(fds[0], chunk, sizeof chunk);
            if (r <= 0) break;
            got.append(chunk, static_cast<std::size_t>(r));
            ::usleep(50);
        }
    });
    // A timer signal without restart breaks blocked writes off part way.
    struct sigaction sa {}, old {};
    sa.sa_handler = ignore_signal;
    ::sigaction(SIGALRM, &sa, &old);
    itimerval every{{0, 300}, {0, 300}}, off{};
    ::setitimer(ITIMER_REAL, &every, nullptr);

    OutStream out;
    out.fd = fds[1];
    std::vector<char> buffer(64 * 1024);
    out.buf = buffer.data();
    out.cap = buffer.size();
    const std::string expected = pieces_written(out);

    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old, nullptr);
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " bytes";
}

// Blocks that are also the bytes of a file go into a pipe in their place
// among the pieces written around them, also when the file no longer holds
// all of them (it was cut short after it was read: the rest comes from the
// bytes handed over) and when the system cannot take them from the file at
// all (the stream then writes them, and every block after).
TEST(OutStream, FileBlocksKeepTheirPlaceInAPipe) {
    TempDir dir;
    std::string file(300000, ' ');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + (i * 7) % 26);
    dir.write("in", file);
    const int in = ::open(dir.file("in").c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    int unspliceable[2];  // a pipe has no places to take bytes from
    ASSERT_EQ(::pipe(unspliceable), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string got;
    std::thread reader([&] {
        char chunk[5000];
        for (;;) {
            const ssize_t r = ::read(fds[0], chunk, sizeof chunk);
            if (r <= 0) break;
            got.append(chunk, static_cast<std::size_t>(r));
        }
    });
    OutStream out;
    out.fd = fds[1];
    std::vector<char> buffer(64 * 1024);
    out.buf = buffer.data();
    out.cap = buffer.size();
    std::string expected;
    const auto piece = [&](const std::string& p) {
        out_write(out, p);
        expected += p;
    };
    const auto block = [&](const std::string& data, int from, std::size_t at) {
        out_write_file_block(out, data.data(), data.size(), from, static_cast<int64_t>(at));
        expected += data;
    };
    piece("head\n");
    block(file.substr(1000, 100000), in, 1000);
    piece("between\n");
    block(file.substr(0, 20), in, 0);  // small: written
    block(file.substr(250000) + std::string(70000, '#'), in, 250000);  // past the file's end
    piece("after a short file\n");
    block(file.substr(5, 90000), unspliceable[0], 5);
    block(file.substr(7, 90000), in, 7);
    piece("tail\n");
    out_flush(out);
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    ::close(unspliceable[0]);
    ::close(unspliceable[1]);
    ::close(in);
    EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " bytes";
}

}  // namespace
