// The store of changed blocks: round trip, and every file or folder that
// must be passed over rather than followed or trusted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "env/env_chain.h"
#include "env/env_edit.h"
#include "env/env_pending.h"
#include "env/env_store.h"
#include "env/env_store_calls.h"
#include "support/run_vorel.h"

using namespace std::string_literals;

namespace {

// A child process that waits until it is ended: the owner of the images
// here, so that no test stores a block of a process it did not start.
class OwnerProcess {
public:
    OwnerProcess() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[1]);
            char c;
            while (read(fds[0], &c, 1) < 0) {
            }
            _exit(0);
        }
        close(fds[0]);
        hold_ = fds[1];
        ProcInfo info;
        if (pid_ > 0 && read_proc_info(pid_, info)) owner_ = {pid_, info.start};
    }
    ~OwnerProcess() {
        if (hold_ >= 0) close(hold_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    const EnvOwner& owner() const { return owner_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    EnvOwner owner_;
};

// Stores `image` with the given changes for the owner, as a run does.
bool save_env_image(const EnvStore& store, const EnvOwner& owner, const std::string& image,
                    const EnvChanges& changes = {}) {
    EnvStoreNotes notes;
    return update_env_store(
        store, owner,
        [&](std::string& stored, EnvChanges& kept) {
            stored = image;
            kept = changes;
            return true;
        },
        EnvLockWait::UntilFree, notes);
}

// The store's reads where nothing is to be said.
bool load(const EnvStore& store, const EnvOwner& owner, std::string& image) {
    EnvStoreNotes notes;
    const bool loaded = load_env_image(store, owner, image, notes) == EnvLoad::Loaded;
    EXPECT_TRUE(notes.empty());
    return loaded;
}
bool take(const EnvStore& store, const EnvOwner& owner, EnvChanges& changes) {
    EnvStoreNotes notes;
    const bool taken = take_env_changes(store, owner, changes, notes);
    EXPECT_TRUE(notes.empty());
    return taken;
}

class EnvStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.file("vorel");
        ASSERT_NE(proc.owner().start, 0u);
        ASSERT_TRUE(open_env_store(store, folder, true));
        image = make_env_image("A=1\0B=2\0"s, "/bin/sh", false, 64);
    }
    void TearDown() override { close_env_store(store); }

    std::string path_of(const EnvOwner& o) const { return folder + "/" + env_image_name(o); }
    void put(const std::string& name, const std::string& content, mode_t mode) const {
        std::string p = folder + "/" + name;
        dir.write("vorel/" + name, content);
        chmod(p.c_str(), mode);
    }

    TempDir dir;
    OwnerProcess proc;
    std::string folder;
    EnvStore store;
    std::string image;
};

TEST_F(EnvStoreTest, SavedImageReadsBackAndIsPrivate) {
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    const EnvChanges changes = {{"A", "1", false}, {"GONE", "", true}};
    ASSERT_TRUE(save_env_image(store, proc.owner(), image, changes));
    for (const std::string& p :
         {path_of(proc.owner()), folder + "/" + env_changes_name(proc.owner())}) {
        ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << p;
    }
    ASSERT_EQ(stat(path_of(proc.owner()).c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), image.size());
    EXPECT_EQ(dir.read("vorel/" + env_changes_name(proc.owner())), "A=1\0GONE\0"s);

    std::string back;
    ASSERT_TRUE(load(store, proc.owner(), back));
    EXPECT_EQ(back, image);

    // Taking the changes reads them once and removes them with the image.
    EnvChanges taken;
    ASSERT_TRUE(take(store, proc.owner(), taken));
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].name + "=" + taken[0].value, "A=1");
    EXPECT_TRUE(taken[1].deleted);
    EXPECT_NE(access(path_of(proc.owner()).c_str(), F_OK), 0);
    EXPECT_FALSE(take(store, proc.owner(), taken));
    EXPECT_FALSE(load(store, proc.owner(), back));
}

// An update sees what is stored and writes back what it leaves; one that
// declines writes nothing.
TEST_F(EnvStoreTest, UpdateReadsTheStoredStateUnderItsLock) {
    ASSERT_TRUE(save_env_image(store, proc.owner(), image, {{"A", "1", false}}));
    std::string seen;
    EnvChanges seen_changes;
    EnvStoreNotes notes;
    ASSERT_TRUE(update_env_store(
        store, proc.owner(),
        [&](std::string& stored, EnvChanges& kept) {
            seen = stored;
            seen_changes = kept;
            return false;
        },
        EnvLockWait::UntilFree, notes));
    EXPECT_EQ(seen, image);
    ASSERT_EQ(seen_changes.size(), 1u);
    EXPECT_EQ(seen_changes[0].name, "A");

    // An image without the end of its list is never written.
    EXPECT_FALSE(update_env_store(
        store, proc.owner(),
        [&](std::string& stored, EnvChanges&) {
            stored.assign(64, 'x');
            return true;
        },
        EnvLockWait::UntilFree, notes));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].name + ": " + notes[0].reason, folder + ": the block lost its end");
    std::string back;
    ASSERT_TRUE(load(store, proc.owner(), back));
    EXPECT_EQ(back, image);
}

TEST_F(EnvStoreTest, LeftoverTemporaryFileDoesNotBlockSaving) {
    put(".tmp", "junk", 0600);
    ASSERT_TRUE(save_env_image(store, proc.owner(), image));
    std::string back;
    ASSERT_TRUE(load(store, proc.owner(), back));
    EXPECT_EQ(back, image);
}

TEST_F(EnvStoreTest, RefusedFiles) {
    const std::string name = env_image_name(proc.owner());
    const std::string outside = dir.file("elsewhere");
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"symbolic link to a sound image",
         [&] {
             dir.write("elsewhere", image);
             chmod(outside.c_str(), 0600);
             ASSERT_EQ(symlink(outside.c_str(), path_of(proc.owner()).c_str()), 0);
         }},
        {"readable by others", [&] { put(name, image, 0644); }},
        {"writable by the group", [&] { put(name, image, 0620); }},
        {"size not a multiple of 16", [&] { put(name, image + "x", 0600); }},
        {"empty", [&] { put(name, "", 0600); }},
        {"no end of list", [&] { put(name, std::string(64, 'x'), 0600); }},
        {"hard link", [&] {
             put(name, image, 0600);
             ASSERT_EQ(link(path_of(proc.owner()).c_str(), (folder + "/other").c_str()), 0);
         }},
        {"named pipe", [&] { ASSERT_EQ(mkfifo(path_of(proc.owner()).c_str(), 0600), 0); }},
        {"folder", [&] { ASSERT_EQ(mkdir(path_of(proc.owner()).c_str(), 0700), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        std::string got = "untouched";
        EXPECT_FALSE(load(store, proc.owner(), got));
        // The target of a link is never touched.
        if (access(outside.c_str(), F_OK) == 0) {
            EXPECT_EQ(dir.read("elsewhere"), image);
        }
        std::string cmd = "rm -rf '" + path_of(proc.owner()) + "' '" + folder + "/other' '" + outside + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
}

TEST_F(EnvStoreTest, ForeignOwnerRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    put(env_image_name(proc.owner()), image, 0600);
    ASSERT_EQ(chown(path_of(proc.owner()).c_str(), 54321, 54321), 0);
    std::string got;
    EXPECT_FALSE(load(store, proc.owner(), got));

    close_env_store(store);
    ASSERT_EQ(chown(folder.c_str(), 54321, 54321), 0);
    std::string why;
    EXPECT_FALSE(open_env_store(store, folder, true, &why));
    EXPECT_EQ(why, "not owned by you");
}

TEST_F(EnvStoreTest, RefusedFolders) {
    close_env_store(store);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_FALSE(open_env_store(store, folder, true));
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);

    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
    EXPECT_FALSE(open_env_store(store, link, true));

    dir.write("plain", "x");
    EXPECT_FALSE(open_env_store(store, dir.file("plain"), true));
    EXPECT_FALSE(open_env_store(store, dir.file("missing"), false));
    EXPECT_TRUE(open_env_store(store, folder, false));
}

TEST_F(EnvStoreTest, ImagesOfEndedOrReusedProcessesAreNeitherReadNorKept) {
    // The owner's id with another start time: a process that had the id
    // before. A process id above the kernel's limit never exists.
    EnvOwner earlier{proc.owner().pid, proc.owner().start + 1};
    EnvOwner gone{4194305, 1};
    put(env_image_name(earlier), image, 0600);
    put(env_image_name(gone), image, 0600);
    put(env_changes_name(gone), "X=1\0"s, 0600);
    put("notes.txt", "kept", 0600);

    std::string got;
    EXPECT_FALSE(load(store, proc.owner(), got));

    std::string mine = make_env_image("C=3\0"s, "/bin/sh", false, 32);
    ASSERT_TRUE(save_env_image(store, proc.owner(), mine));
    EXPECT_NE(access(path_of(earlier).c_str(), F_OK), 0);
    EXPECT_NE(access(path_of(gone).c_str(), F_OK), 0);
    EXPECT_NE(access((folder + "/" + env_changes_name(gone)).c_str(), F_OK), 0);
    EXPECT_EQ(dir.read("vorel/notes.txt"), "kept");
    ASSERT_TRUE(load(store, proc.owner(), got));
    EXPECT_EQ(got, mine);
}

// Puts failing calls in the store's place while it lives: every read of a
// file, or the listing of the folder after `entries` entries, fails with
// EIO.
class InjectedFault {
public:
    InjectedFault() : saved_(env_store_calls) {}
    ~InjectedFault() { env_store_calls = saved_; }
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;
    void fail_reads() {
        env_store_calls.read = [](int, void*, std::size_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
    }
    void fail_listing_after(int entries) {
        listed_ = entries;
        env_store_calls.readdir = [](DIR* d) -> dirent* {
            if (listed_-- > 0) return ::readdir(d);
            errno = EIO;
            return nullptr;
        };
    }

private:
    EnvStoreCalls saved_;
    static inline int listed_ = 0;
};

std::string joined(const EnvStoreNotes& notes) {
    std::string s;
    for (const EnvStoreNote& n : notes)
        s += n.name + ": " + n.reason + (n.read_error ? " (read error)\n" : "\n");
    return s;
}

// A file that could not be read was taken for a corrupt one: a run
// replaced it and the shell's helper deleted it, with the changes it held
// for the shell. A read error is said and the file stays, whoever meets it.
TEST_F(EnvStoreTest, ReadErrorIsNeverTakenForACorruptFile) {
    ASSERT_TRUE(save_env_image(store, proc.owner(), image, {{"A", "1", false}}));
    const std::string image_name = env_image_name(proc.owner());
    const std::string changes_name = env_changes_name(proc.owner());
    const std::string eio = ": Input/output error (read error)\n";
    struct Case {
        const char* who;
        std::function<bool(EnvStoreNotes&)> op;  // true: it went on as if all was well
        std::string said;
    } cases[] = {
        {"a run loading the block",
         [&](EnvStoreNotes& n) {
             std::string got;
             return load_env_image(store, proc.owner(), got, n) != EnvLoad::Failed;
         },
         folder + "/" + image_name + eio},
        {"a run saving its changes",
         [&](EnvStoreNotes& n) {
             return update_env_store(
                 store, proc.owner(), [](std::string&, EnvChanges&) { return true; },
                 EnvLockWait::UntilFree, n);
         },
         folder + "/" + image_name + eio + folder + "/" + changes_name + eio},
        {"the shell's helper taking the changes",
         [&](EnvStoreNotes& n) {
             EnvChanges got;
             return take_env_changes(store, proc.owner(), got, n);
         },
         folder + "/" + changes_name + eio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        EnvStoreNotes notes;
        {
            InjectedFault fault;
            fault.fail_reads();
            EXPECT_FALSE(c.op(notes));
        }
        EXPECT_EQ(joined(notes), c.said);
        EXPECT_EQ(dir.read("vorel/" + image_name), image);
        EXPECT_EQ(dir.read("vorel/" + changes_name), "A=1\0"s);
    }
    // Once the files read again, the changes reach the shell.
    EnvChanges taken;
    ASSERT_TRUE(take(store, proc.owner(), taken));
    EXPECT_EQ(encode_env_changes(taken), "A=1\0"s);
}

// A listing of the folder that fails part-way is a read error, never the
// end of the listing; the changes are stored all the same (the listing only
// finds the images of ended processes), and the sweep happens on a later
// save.
TEST_F(EnvStoreTest, FailingListingIsAReadErrorNotItsEnd) {
    const EnvOwner gone{4194305, 1};
    put(env_image_name(gone), image, 0600);
    for (int entries : {0, 1}) {
        SCOPED_TRACE(entries);
        EnvStoreNotes notes;
        {
            InjectedFault fault;
            fault.fail_listing_after(entries);
            EXPECT_TRUE(update_env_store(
                store, proc.owner(), [&](std::string& stored, EnvChanges&) {
                    stored = image;
                    return true;
                },
                EnvLockWait::UntilFree, notes));
        }
        EXPECT_EQ(joined(notes), folder + ": Input/output error (read error)\n");
        std::string got;
        EXPECT_TRUE(load(store, proc.owner(), got));
    }
    ASSERT_TRUE(save_env_image(store, proc.owner(), image));
    EXPECT_NE(access(path_of(gone).c_str(), F_OK), 0);
}

// Runs meet the same read errors as the end of every read error of the
// program: "vorel: NAME: REASON" and status 1. The run is this test's own
// child, and its block the only one it edits.
TEST(EnvRunReadError, EndsWithTheMessageAndStatus1) {
    auto escaped = [](const std::string& text) {
        std::string re;
        for (char c : text) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) re += '\\';
            re += c;
        }
        return re;
    };
    TempDir dir;
    const std::string folder = dir.file("vorel");
    auto run = [&](bool fail_listing) {
        setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
        EnvSettings s;
        s.active = true;
        s.values = {1};
        EnvState st;
        InjectedFault fault;
        if (!fail_listing) {
            // A stored image of this process's block that cannot be read.
            ProcInfo self;
            EnvStore store;
            if (!read_proc_info(0, self) || !open_env_store(store, folder, true) ||
                !save_env_image(store, {self.pid, self.start}, make_env_image("", "P", false, 64)))
                _exit(3);
            fault.fail_reads();
        }
        prepare_env(s, st);
        env_edit_line(s, st, "VOREL_T=1", standard_output());
        if (fail_listing) fault.fail_listing_after(0);
        finish_env(s, st);
        _exit(0);
    };
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(1),
                "^vorel: " + escaped(folder) + ": Input/output error\n$");
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(1),
                "^vorel: " + escaped(folder) + "/[0-9]+-[0-9]+: Input/output error\n$");
}

TEST(EnvImageCheck, Validity) {
    EXPECT_TRUE(valid_env_image(std::string(16, '\0')));
    EXPECT_TRUE(valid_env_image("A=1\0\0"s + std::string(11, 'x')));
    EXPECT_FALSE(valid_env_image(""));
    EXPECT_FALSE(valid_env_image(std::string(15, '\0')));
    EXPECT_FALSE(valid_env_image("A=1\0B"s + std::string(11, 'x')));
}

// The helper of the shell integration, run as the program: it prints the
// stored changes, and only those (never what the image or its own
// environment holds), for names a shell can take, and removes them. Each
// other name is said on the error stream, never dropped without a word,
// with the bytes that would act on a terminal written as \ooo.
TEST(EnvPending, PrintsTheStoredChangesOnlyAndRemovesThem) {
    TempDir dir;
    OwnerProcess proc;
    ASSERT_NE(proc.owner().start, 0u);
    const std::string folder = dir.file("vorel");
    EnvStore store;
    ASSERT_TRUE(open_env_store(store, folder, true));

    RunOptions opt;
    opt.env = {"XDG_RUNTIME_DIR=" + dir.path, "VOREL_T_SAME=1", "VOREL_T_NOT_IN_IMAGE=x"};
    // The image lacks VOREL_T_NOT_IN_IMAGE and holds other values: neither
    // reaches the shell, only the changes do.
    const std::string image =
        make_env_image("VOREL_T_SAME=2\0OTHER=9\0VOREL_T_CHANGED=new $(x) `y`\0"s, "", true, 0);
    const EnvChanges changes = {{"VOREL_T_CHANGED", "new $(x) `y`", false},
                                {"VOREL_T_NEW", "\n2", false},
                                {"VOREL_T_DROPPED", "", true},
                                {"BAD-NAME", "1", false},
                                {"1X", "2", false},
                                {"CAF\xc3\xa9", "3", false},
                                {"ESC\x1b[2J", "", true},
                                {"C1\xc2\x9b\xff\\", "4", false},
                                {"_", "the shell's to refuse", false}};
    ASSERT_TRUE(save_env_image(store, proc.owner(), image, changes));

    RunOutput r = run_vorel({"--env-pending=" + std::to_string(proc.owner().pid)}, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "VOREL_T_CHANGED=new $(x) `y`\0VOREL_T_NEW=\n2\0VOREL_T_DROPPED\0"
              "_=the shell's to refuse\0"s);
    const std::string not_applied = ": not a valid shell variable name, not applied\n";
    EXPECT_EQ(r.err, "vorel: BAD-NAME" + not_applied + "vorel: 1X" + not_applied +
                         "vorel: CAF\xc3\xa9" + not_applied + "vorel: ESC\\033[2J" + not_applied +
                         "vorel: C1\\302\\233\\377\\134" + not_applied);
    std::string got;
    EXPECT_FALSE(load(store, proc.owner(), got));

    r = run_vorel({"--env-pending=" + std::to_string(proc.owner().pid)}, opt);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    close_env_store(store);
}

TEST(EnvChangesForm, RoundTripAndMalformedBytes) {
    EnvChanges c;
    note_env_change(c, "A", "1", false);
    note_env_change(c, "B", "", true);
    note_env_change(c, "A", "2", false);  // moves to the end with its last value
    EXPECT_EQ(encode_env_changes(c), "B\0A=2\0"s);
    EnvChanges back;
    ASSERT_TRUE(decode_env_changes(encode_env_changes(c), back));
    EXPECT_EQ(encode_env_changes(back), encode_env_changes(c));
    for (std::string bad : {"A=1"s, "=1\0"s, "A=\0"s, "\0"s}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decode_env_changes(bad, back));
        EXPECT_TRUE(back.empty());
    }
}

}  // namespace
