/*
 * Exercises replacing and creating files so that a reader finds either the whole old file or the
 * whole new one. FileSteps carries the system calls as replaceable functions, which lets tests
 * inject short writes, a full disk, a failed flush or a signal in mid-write. Most tests then look
 * at the target's contents and at the full directory listing, where a leftover temporary would
 * show. PendingReplacements adds a second phase: replacements of old files wait in it until Commit
 * flushes them and puts them in place. Signal tests run in a child process, since the signal has
 * to end it.
 */
#include "files/safe_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include "files/temporaries.h"
#include "image/paths.h"
#include "page/page_file.h"
#include "temp_dir.h"

namespace {

using namespace listavo;
namespace fs = std::filesystem;
using testprg::Slurp;

// Each test works inside dir_, which comes from the base class.
class SafeWriteTest : public testprg::TempDirTest {
protected:
    std::string P(const std::string& name) const { return Utf8FromPath(dir_ / name); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // bytes can be read back at once. An existing file is truncated in place and keeps its
    // permissions.
    void Put(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    // Directory order is unspecified, so the names are sorted before comparing. Names that start
    // with a dot are listed too, which is how a forgotten temporary is caught.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Steps that fail the way a full disk or a failing device does.
FileSteps Failing(int writesBeforeFailure, std::int64_t bytesPerWrite, bool failSync) {
    FileSteps s = FileSteps::System();
    // The counter is shared because the lambda may be copied along with its FileSteps; all copies
    // must count down together.
    auto left = std::make_shared<int>(writesBeforeFailure);
    s.write = [left, bytesPerWrite](int fd, const char* data, std::size_t size) -> std::int64_t {
        // The value before the decrement decides: 0 fails the first write, 3 lets three through,
        // and -1 never gets to zero in these tests. After the one failure the counter is negative,
        // so later writes would succeed again.
        if ((*left)-- == 0) {
            errno = ENOSPC;
            return -1;
        }
        // Capping the size forces short writes, which the caller has to continue from where they
        // stopped.
        return ::write(fd, data, std::min<std::size_t>(size, static_cast<std::size_t>(bytesPerWrite)));
    };
    // errno is set as a real fsync would set it, since the caller's message is built from the
    // error.
    if (failSync) s.sync = [](int) { errno = EIO; return -1; };
    return s;
}

TEST_F(SafeWriteTest, ReplacesKeepingPermissionsAndLeavesNothingElse) {
    // The old text is longer on purpose: writing over it without truncating would leave its tail
    // behind.
    Put("p.html", "old page, longer than the new one");
    ASSERT_EQ(::chmod(P("p.html").c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceWholeFile(P("p.html"), "new").ok());
    EXPECT_EQ(Slurp(dir_ / "p.html"), "new");
    struct stat st{};
    ASSERT_EQ(::stat(P("p.html").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"p.html"});

    // A new file gets what the file-creation mask allows.
    const mode_t old = ::umask(027);
    // The status is checked only after the mask is restored. The mask belongs to the whole
    // process, and a failing ASSERT here would return with it still changed. Mode 0666 less 027
    // leaves 0640.
    const Status made = ReplaceWholeFile(P("new.html"), "n");
    ::umask(old);
    ASSERT_TRUE(made.ok());
    ASSERT_EQ(::stat(P("new.html").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SafeWriteTest, EveryFailedStepKeepsTheOldFileAndRemovesTheTemporary) {
    struct Case {
        const char* what;
        FileSteps steps;
    };
    // With 1 << 20 bytes allowed per write, the 100 bytes go out in one call. The second case
    // stops after three writes of 2 bytes, so 6 of 100 bytes are already in the temporary when the
    // failure comes.
    const Case cases[] = {
        {"first write fails", Failing(0, 1 << 20, false)},
        {"a later write fails", Failing(3, 2, false)},
        {"flush to disk fails", Failing(-1, 1 << 20, true)},
    };
    for (const Case& c : cases) {
        Put("p.html", "the old page");
        const Status s = ReplaceWholeFile(P("p.html"), std::string(100, 'x'), c.steps);
        ASSERT_FALSE(s.ok()) << c.what;
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with this text.
        EXPECT_EQ(s.message().text.rfind("Couldn't create file " + P("p.html") + ": ", 0), 0u) << s.message().text;
        EXPECT_EQ(Slurp(dir_ / "p.html"), "the old page") << c.what;
        EXPECT_EQ(Names(), std::vector<std::string>{"p.html"}) << c.what;
    }
}

TEST_F(SafeWriteTest, ShortWritesStillWriteEverything) {
    const std::string bytes(1000, 'y');
    // At 7 bytes a call, 1000 bytes need 143 writes, the last one of 6 bytes.
    ASSERT_TRUE(ReplaceWholeFile(P("p.html"), bytes, Failing(-1, 7, false)).ok());
    EXPECT_EQ(Slurp(dir_ / "p.html"), bytes);
}

TEST_F(SafeWriteTest, BytesMadeInPiecesLandWholeOrNotAtAll) {
    int made = 0;
    // The source pushes its pieces into `put` and gets no result back, so it can't stop early.
    // `made` counts pieces offered, not pieces written.
    const ByteSource pieces = [&made](const ByteSink& put) {
        for (const char* piece : {"one ", "two ", "three"}) {
            ++made;
            put(piece);
        }
    };
    Put("p.html", "the old page");
    ASSERT_TRUE(ReplaceWholeFile(P("p.html"), pieces).ok());
    EXPECT_EQ(Slurp(dir_ / "p.html"), "one two three");

    // The second piece fails: the third is still made, but nothing more is
    // written, and the old file stays.
    Put("p.html", "the old page");
    made = 0;
    // "one " is written and "two " fails. A write of "three" would succeed again, so forgetting
    // the earlier error would put "one three" in place.
    const Status s = ReplaceWholeFile(P("p.html"), pieces, Failing(1, 1 << 20, false));
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(made, 3);
    EXPECT_EQ(Slurp(dir_ / "p.html"), "the old page");
    EXPECT_EQ(Names(), std::vector<std::string>{"p.html"});
}

TEST_F(SafeWriteTest, LinksDevicesDirectoriesAndReadOnlyFiles) {
    // Through a link: the file it names changes, the link stays a link.
    Put("real.html", "old");
    // A relative target is resolved against the directory that holds the link, not the working
    // directory.
    fs::create_symlink("real.html", dir_ / "link.html");
    ASSERT_TRUE(ReplaceWholeFile(P("link.html"), "new").ok());
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
    EXPECT_EQ(Slurp(dir_ / "real.html"), "new");
    // A link to a file not made yet: the file appears where it points.
    fs::create_directory(dir_ / "site");
    fs::create_symlink("site/out.html", dir_ / "out.html");
    ASSERT_TRUE(ReplaceWholeFile(P("out.html"), "page").ok());
    EXPECT_TRUE(fs::is_symlink(dir_ / "out.html"));
    EXPECT_EQ(Slurp(dir_ / "site/out.html"), "page");

    // A FIFO nobody reads is refused, not waited on.
    ASSERT_EQ(::mkfifo(P("fifo.html").c_str(), 0600), 0);
    EXPECT_FALSE(ReplaceWholeFile(P("fifo.html"), "x").ok());

    // A device is written, never renamed over.
    ASSERT_TRUE(ReplaceWholeFile("/dev/null", "discarded").ok());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    fs::create_directory(dir_ / "d.html");
    // A directory can't be replaced by a file, and it must still be there after the refusal.
    EXPECT_FALSE(ReplaceWholeFile(P("d.html"), "x").ok());
    EXPECT_TRUE(fs::is_directory(dir_ / "d.html"));

    if (::geteuid() != 0) {  // root writes read-only files anyway
        Put("ro.html", "keep");
        ::chmod(P("ro.html").c_str(), 0444);
        // Renaming over a file needs write permission on the directory only, so a refusal has to
        // come from the file's own permissions.
        EXPECT_FALSE(ReplaceWholeFile(P("ro.html"), "x").ok());
        EXPECT_EQ(Slurp(dir_ / "ro.html"), "keep");
    }
}

TEST_F(SafeWriteTest, NamesFromContentsReplaceLinksAndNeverWriteThroughThem) {
    fs::create_directory(dir_ / "outside");
    Put("outside/precious", "keep");
    fs::create_symlink("outside/precious", dir_ / "HELLO.html");
    fs::create_symlink("outside/new", dir_ / "index.html");
    // One link leads to an existing file and the other to nothing. Following the first would
    // overwrite "precious"; following the second would create "outside/new".
    for (const char* name : {"HELLO.html", "index.html"}) {
        ASSERT_TRUE(ReplaceWholeFile(P(name), "page", FileSteps::System(), Links::Replace).ok()) << name;
        EXPECT_FALSE(fs::is_symlink(dir_ / name)) << name;
        EXPECT_EQ(Slurp(dir_ / name), "page") << name;
    }
    EXPECT_EQ(Slurp(dir_ / "outside/precious"), "keep");
    EXPECT_FALSE(fs::exists(dir_ / "outside/new"));
    ASSERT_EQ(::mkfifo(P("fifo.html").c_str(), 0600), 0);
    // A FIFO is refused in this mode as well, although a rename could replace it.
    EXPECT_FALSE(ReplaceWholeFile(P("fifo.html"), "x", FileSteps::System(), Links::Replace).ok());
}

TEST_F(SafeWriteTest, OnlyReplacingAnOldFileWaitsForTheDisk) {
    int syncs = 0;
    FileSteps counting = FileSteps::System();
    // The stub only counts and reports success; the test needs no real flush.
    counting.sync = [&syncs](int) { ++syncs; return 0; };
    ASSERT_TRUE(ReplaceWholeFile(P("p.html"), "first", counting).ok());
    EXPECT_EQ(syncs, 0);  // nothing was there: nothing to lose
    ASSERT_TRUE(ReplaceWholeFile(P("p.html"), "second", counting).ok());
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(Slurp(dir_ / "p.html"), "second");
}

// Counts per-file flushes and whole-file-system flushes; `failWhole` fails the latter.
struct FlushCounts {
    int file = 0, whole = 0;
    FileSteps Steps(bool failWhole = false) {
        FileSteps s = FileSteps::System();
        s.sync = [this](int) { ++file; return 0; };
        s.syncFileSystem = [this, failWhole](int) {
            ++whole;
            // errno is set on success too, where it has no meaning; it counts only when -1 is
            // returned.
            errno = EIO;
            return failWhole ? -1 : 0;
        };
        return s;
    }
};

TEST_F(SafeWriteTest, WaitingReplacementsAreFlushedOnceAndOnlyThenTakeTheirPlaces) {
    // One more than may wait: that one is flushed and put in place on its own.
    const struct {
        int replaced, fileFlushes, wholeFlushes;
    } cases[] = {{1, 1, 0}, {3, 0, 1}, {static_cast<int>(PendingReplacements::kMaxWaiting) + 1, 1, 1}};
    // In the last case the queue is full when the final old file arrives. That file costs one
    // flush of its own, and Commit covers the rest with one flush of the file system.
    for (const auto [replaced, fileFlushes, wholeFlushes] : cases) {
        SCOPED_TRACE(replaced);
        FlushCounts counts;
        const FileSteps steps = counts.Steps();
        // The queue gets the same steps as the replacements, so flushes made by Commit land in the
        // same counters.
        PendingReplacements pending(steps);
        std::vector<std::string> names;
        for (int k = 0; k < replaced; ++k) {
            names.push_back("p" + std::to_string(k) + ".html");
            Put(names.back(), "old");
            ASSERT_TRUE(ReplaceWholeFile(P(names.back()), "new", steps, Links::Follow, &pending).ok());
        }
        ASSERT_TRUE(ReplaceWholeFile(P("fresh.html"), "new", steps, Links::Follow, &pending).ok());
        EXPECT_EQ(Slurp(dir_ / "fresh.html"), "new");  // nothing to lose: in place at once
        // Until Commit the new bytes exist only in a temporary. The first file is still waiting in
        // each case, even when the queue overflowed.
        EXPECT_EQ(Slurp(dir_ / names.front()), "old");
        EXPECT_EQ(counts.whole, 0);

        EXPECT_TRUE(pending.Commit().empty());
        // A single file is flushed alone; several by one flush of their file system.
        EXPECT_EQ(counts.file, fileFlushes);
        EXPECT_EQ(counts.whole, wholeFlushes);
        for (const std::string& n : names) EXPECT_EQ(Slurp(dir_ / n), "new");
        names.push_back("fresh.html");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Names(), names);
        // The next case uses the same names again, and "fresh.html" must not exist then, or it
        // would count as an old file and wait.
        for (const std::string& n : names) fs::remove(dir_ / n);
    }
}

TEST_F(SafeWriteTest, AFailedFlushOrNoCommitKeepsEveryOldFile) {
    Put("a.html", "old a");
    Put("b.html", "old b");
    FlushCounts counts;
    {
        const FileSteps steps = counts.Steps(true);
        PendingReplacements pending(steps);
        for (const char* n : {"a.html", "b.html"}) ASSERT_TRUE(ReplaceWholeFile(P(n), "new", steps, Links::Follow, &pending).ok());
        // Both files depend on the one flush of their file system, so its failure is reported for
        // each of them, in the order they were queued.
        const std::vector<CommitFailure> failures = pending.Commit();
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_EQ(failures[1].path, P("b.html"));
        EXPECT_NE(failures[1].status.message().text.find("b.html: Input/output error"), std::string::npos)
            << failures[1].status.message().text;
    }
    {
        // The inner block ends the queue's life without a Commit. Its destructor has to drop the
        // temporary, which the listing below confirms.
        PendingReplacements pending;
        ASSERT_TRUE(ReplaceWholeFile(P("a.html"), "new", FileSteps::System(), Links::Follow, &pending).ok());
    }  // never committed
    EXPECT_EQ(Slurp(dir_ / "a.html"), "old a");
    EXPECT_EQ(Slurp(dir_ / "b.html"), "old b");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.html", "b.html"}));
}

// Runs `body` in a child process; its wait status.
template <typename Body>
int InChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(SafeWriteTest, AnEndingSignalTakesTheTemporaryWithIt) {
    Put("p.html", "the old page");
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        const int status = InChild([&] {
            // Installed in the child only, so the test process keeps its own signal handling.
            RemoveTemporaryOnSignals();
            FileSteps dying = FileSteps::System();
            // Raising inside the write step hits the moment when the temporary exists but isn't in
            // place yet.
            dying.write = [sig](int, const char*, std::size_t) -> std::int64_t { std::raise(sig); return -1; };
            (void)ReplaceWholeFile(P("p.html"), "new", dying);
        });
        // Cleaning up isn't enough: the process must still die of the same signal, so that whoever
        // waits for it sees why it ended.
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(Names(), std::vector<std::string>{"p.html"}) << sig;
        EXPECT_EQ(Slurp(dir_ / "p.html"), "the old page");
    }
}

TEST_F(SafeWriteTest, AnEndingSignalTakesTheWaitingTemporariesWithIt) {
    Put("a.html", "old a");
    Put("b.html", "old b");
    const int status = InChild([&] {
        RemoveTemporaryOnSignals();
        PendingReplacements pending;
        for (const char* n : {"a.html", "b.html"}) {
            (void)ReplaceWholeFile(P(n), "new", FileSteps::System(), Links::Follow, &pending);
        }
        // Both files are fully written and waiting by now. Death by a signal runs no destructors,
        // so the handler itself has to know each waiting temporary.
        std::raise(SIGTERM);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.html", "b.html"}));
    EXPECT_EQ(Slurp(dir_ / "a.html"), "old a");
}

TEST_F(SafeWriteTest, StaleTemporariesOfDeadRunsOnlyAreRemoved) {
    // The child exits at once and is then waited for, which frees its process number. Without the
    // wait it would linger as a zombie and still count as an existing process.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const auto name = [](unsigned long pid) { return TemporaryName({}, pid, 0).string(); };
    Put(name(static_cast<unsigned long>(dead)), "debris");
    // The test's own process is alive, so a temporary carrying its number may still be in use and
    // must stay.
    Put(name(static_cast<unsigned long>(::getpid())), "being written");
    Put(".listavo-x-0.tmp", "not ours");
    Put("page.html", "page");
    RemoveStaleTemporaries(dir_);
    std::vector<std::string> left = {".listavo-x-0.tmp", name(static_cast<unsigned long>(::getpid())), "page.html"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(), left);
}

TEST_F(SafeWriteTest, FullDiskKeepsTheOldPage) {
    const fs::path mnt = dir_ / "small";
    fs::create_directory(mnt);
    // Mounting needs privileges that an ordinary user lacks, hence the skip. The limit of 64k
    // holds the first page of 30000 bytes but never the second of 200000.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string page = Utf8FromPath(mnt / "p.html");
    const std::string good(30000, 'g');
    // EXPECT is used from here on, because a failing ASSERT would return before the unmount and
    // leave the directory busy.
    EXPECT_TRUE(WriteFileBytes(page, good).ok());
    const Status s = WriteFileBytes(page, std::string(200000, 'n'));
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().text.find("No space left on device"), std::string::npos) << s.message().text;
    EXPECT_EQ(Slurp(mnt / "p.html"), good);
    // One entry means that the partly written temporary is gone and only the page remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(mnt), fs::directory_iterator()), 1);
    ::umount(mnt.c_str());
}

TEST_F(SafeWriteTest, CreateNewFileNeverFollowsOrReplaces) {
    Put("f", "mine");
    EXPECT_EQ(CreateNewFile(P("f"), "x").outcome, CreateOutcome::AlreadyThere);
    EXPECT_EQ(Slurp(dir_ / "f"), "mine");

    // A dangling link is not followed: its target is not created.
    fs::create_symlink(dir_ / "elsewhere", dir_ / "dangling");
    EXPECT_EQ(CreateNewFile(P("dangling"), "x").outcome, CreateOutcome::AlreadyThere);
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));

    // A failed write removes what it created.
    const CreateResult r = CreateNewFile(P("new"), "abc", Failing(0, 1, false));
    EXPECT_EQ(r.outcome, CreateOutcome::Failed);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "new")));

    // The name is free again after the failed attempt, so trying once more succeeds.
    EXPECT_EQ(CreateNewFile(P("new"), "abc").outcome, CreateOutcome::Created);
    EXPECT_EQ(Slurp(dir_ / "new"), "abc");
}

TEST_F(SafeWriteTest, SameFileFollowsLinks) {
    Put("a.prg", "a");
    // Same contents as a.prg, so a comparison by contents would wrongly call them the same file.
    Put("b.prg", "a");
    fs::create_symlink("a.prg", dir_ / "link.html");
    fs::create_hard_link(dir_ / "a.prg", dir_ / "hard.prg");
    EXPECT_TRUE(IsSameFile(P("a.prg"), P("a.prg")));
    EXPECT_TRUE(IsSameFile(P("link.html"), P("a.prg")));
    EXPECT_TRUE(IsSameFile(P("hard.prg"), P("a.prg")));
    EXPECT_FALSE(IsSameFile(P("b.prg"), P("a.prg")));
    EXPECT_FALSE(IsSameFile(P("missing.html"), P("a.prg")));
    EXPECT_EQ(IdentifyFile(P("link.html")), IdentifyFile(P("hard.prg")));
    // With Links::Replace the link itself is identified, since the link is what a replacement
    // would take the place of.
    EXPECT_NE(IdentifyFile(P("link.html"), Links::Replace), IdentifyFile(P("a.prg")));
    // A missing file has no identity. Two empty results compare equal, so callers must check for a
    // value before taking equality as the same file.
    EXPECT_EQ(IdentifyFile(P("missing.html")), std::nullopt);
}

}  // namespace
