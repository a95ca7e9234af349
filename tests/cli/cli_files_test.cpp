// The command line against hostile names, shared names, full disks and
// broken standard output: nothing lost, every failure reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"
#include "test_programs.h"

namespace {

namespace fs = std::filesystem;
using testprg::Hex;
using testprg::Slurp;

// Runs the built converter as a separate process in a fresh folder and judges it from outside, by
// exit status, standard output, error text and the files it leaves. Most tests call Cli, which
// goes through the shell and so can redirect or close streams. The tests about signals and broken
// pipes call Start, which forks directly and gives them the process id and control of the
// descriptors. Input programs come from Prg, and Slurp reads the results back for comparison.
struct CliRun {
    int status;
    std::string out, err;
};

// The listing of kHello contains PRINT and GOTO and that of kOther neither, so the tests can
// search a page for those words to see which program it came from.
const testprg::Bytes kHello = testprg::Program({{10, Hex("99 22 48 49 22")}, {20, Hex("89 31 30")}});
const testprg::Bytes kOther = testprg::Program({{7, Hex("80")}});

class CliFilesTest : public testprg::TempDirTest {
protected:
    // Creates missing parent folders, replaces an existing file and returns the bytes written,
    // ready to compare with Slurp. The temporary stream closes at the end of its statement, so the
    // file is complete before a converter starts.
    std::string Prg(const std::string& name, const testprg::Bytes& bytes = kHello) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::string(bytes.begin(), bytes.end());
    }

    // `stdoutTo` is a shell redirection of standard output; empty keeps it in a file.
    CliRun Cli(const std::string& args, const std::string& stdoutTo = "") {
        const std::string out = (dir_ / "stdout").string();
        // The names in args are relative to the test folder because of the cd. The arguments are
        // not quoted, so the shell expands patterns such as p*.prg and obeys redirections among
        // them.
        const std::string cmd = "cd '" + dir_.string() + "' && '" LISTAVO_CLI "' " + args + " " +
                                (stdoutTo.empty() ? ">'" + out + "'" : stdoutTo) + " 2>'" +
                                (dir_ / "stderr").string() + "'";
        const int raw = std::system(cmd.c_str());
        // A status of -1 means the shell itself did not exit normally. When stdoutTo is given,
        // this run does not write the stdout file, so only status and err describe it.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(dir_ / "stderr")};
    }

    // Starts the converter in the test's folder, its output and messages to
    // the descriptors given, with `ignored` ignored as nohup or a shell's
    // background job leaves them.
    pid_t Start(const std::vector<std::string>& args, int out, int err, std::vector<int> ignored = {}) {
        // The array is built before the fork and points into args, which outlives the call. execv
        // takes pointers to non-const characters, hence the casts, and needs the null at the end.
        std::vector<char*> argv = {const_cast<char*>(LISTAVO_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Ignored signals stay ignored across fork and exec, so a test runner started with
            // nohup would pass that on. Resetting these three first means that only those named in
            // ignored are ignored.
            for (const int sig : {SIGHUP, SIGINT, SIGPIPE}) ::signal(sig, SIG_DFL);
            for (const int sig : ignored) ::signal(sig, SIG_IGN);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // _exit ends the child without flushing stream buffers or running exit handlers that
            // it shares with the test process. 127 is the shell's usual status for a command that
            // could not be run.
            if (::chdir(dir_.c_str()) != 0) ::_exit(127);
            ::execv(LISTAVO_CLI, argv.data());
            ::_exit(127);
        }
        // The caller has to wait for this process and close its own copies of the descriptors.
        return pid;
    }

    // Looks only at the folder itself, not below it, and the folder must exist.
    std::vector<std::string> Temporaries(const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().starts_with(".listavo-")) found.push_back(e.path().filename().string());
        }
        return found;
    }
};

TEST_F(CliFilesTest, AnOutputThatIsAnInputIsRefused) {
    struct Case {
        const char* args;
        const char* input;
    };
    const Case cases[] = {
        {"-o x.prg x.prg", "x.prg"},
        {"prog.html", "prog.html"},  // the page name derived from it is the input
        {"--listing -o p.lst p.lst", "p.lst"},
        {"-o link.html a.prg", "a.prg"},  // a link to the program
        {"-o out a.prg out/a.html", "out/a.html"},  // another input of the same run
    };
    for (const Case& c : cases) {
        // Every round starts without the output folder, so a page from an earlier case cannot
        // affect the result. The link is removed before it is made again because create_symlink
        // fails on an existing name.
        fs::remove_all(dir_ / "out");
        const std::string bytes = Prg(c.input);
        Prg("a.prg");
        fs::remove(dir_ / "link.html");
        fs::create_symlink("a.prg", dir_ / "link.html");
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(Slurp(dir_ / c.input), bytes) << c.args;
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.html"));
    }
    // Standard output appending to the program.
    const std::string bytes = Prg("a.prg");
    // The shell opens the file for appending and so leaves its contents alone; a single > would
    // empty it before the converter started.
    const CliRun r = Cli("--listing a.prg", ">>a.prg");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(dir_ / "a.prg"), bytes);
}

TEST_F(CliFilesTest, FailedWritesToStandardOutputAreReported) {
    Prg("a.prg");
    struct Case {
        std::string args, redirect, reason;
    };
    // Every write to /dev/full fails for lack of space, and >&- starts the converter with
    // descriptor 1 closed. Pages, listings and the help text all have to notice.
    const Case cases[] = {
        {"-o - a.prg", ">/dev/full", "No space left on device"},
        {"--listing a.prg", ">/dev/full", "No space left on device"},
        {"-o - a.prg", ">&-", "Bad file descriptor"},
        {"--listing a.prg", ">&-", "Bad file descriptor"},
        {"--help", ">/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args, c.redirect);
        EXPECT_EQ(r.status, 1) << c.args << " " << c.redirect;
        EXPECT_EQ(r.err, "listavo-cli: cannot write to standard output: " + c.reason + "\n")
            << c.args << " " << c.redirect;
    }
    // Standard output named as a file is written through, not replaced.
    std::ofstream(dir_ / "log") << "earlier\n";
    EXPECT_EQ(Cli("--listing -o /dev/stdout a.prg", ">>log").status, 0);
    // Eleven characters are the 8 of the earlier line with its line break and the 3 of "10 ", the
    // start of the listing. A file that was replaced or truncated would begin with the listing.
    EXPECT_EQ(Slurp(dir_ / "log").substr(0, 11), "earlier\n10 ");

    // With standard output closed, no file of the run may take its place.
    EXPECT_EQ(Cli("-o page.html a.prg", ">&-").status, 0);
    // An open takes the lowest free descriptor, so with standard output closed a file could
    // receive number 1 and anything printed would land in it. The page has to begin with its own
    // first 9 characters.
    EXPECT_EQ(Slurp(dir_ / "page.html").substr(0, 9), "<!DOCTYPE");
}

TEST_F(CliFilesTest, ProgramsOfTheSameNameDoNotOverwriteEachOther) {
    Prg("d1/x.prg", kHello);
    Prg("d2/x.prg", kOther);
    // Both programs would become out/x.html, since only the file name without its folder counts
    // there.
    const CliRun r = Cli("-o out d1/x.prg d2/x.prg");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("d2/x.prg: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("already written for d1/x.prg"), std::string::npos) << r.err;
    EXPECT_NE(Slurp(dir_ / "out" / "x.html").find("PRINT"), std::string::npos) << "the first page stays";

    // The same program twice beside itself: written once.
    EXPECT_EQ(Cli("d1/x.prg d1/x.prg").status, 1);
}

TEST_F(CliFilesTest, TheSameNameIsRefusedHoweverManyReplacementsWait) {
    // More pages between the two than wait for one flush: the first loader's
    // page has taken its place, as a new file, when the second comes.
    std::string args = "-o out a/loader.prg";
    for (int i = 0; i < 130; ++i) {
        Prg("m/p" + std::to_string(i) + ".prg", kOther);
        args += " m/p" + std::to_string(i) + ".prg";
    }
    Prg("a/loader.prg", kHello);
    Prg("b/loader.prg", kOther);
    args += " b/loader.prg";
    // The first run creates all the pages and the second replaces them, since the folder is kept.
    // The refusal has to work on both ways.
    for (const int run : {1, 2}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 1) << "run " << run;
        EXPECT_NE(r.err.find("b/loader.prg: not written: "), std::string::npos) << r.err;
        EXPECT_NE(Slurp(dir_ / "out" / "loader.html").find("GOTO"), std::string::npos) << "run " << run;
    }
}

TEST_F(CliFilesTest, InputsAndFoldersThatAreNoFileSayWhy) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe.prg").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.prg");
    // The pipe has no writer, so a plain open for reading would wait for ever, and /dev/zero would
    // never end. Comparing the whole error text shows that each input is refused in turn and the
    // run goes on to the next.
    const CliRun r = Cli("pipe.prg /dev/zero folder.prg /dev/stdin </dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "pipe.prg: pipe.prg is a pipe or device, not a file; a program is read from a file\n"
              "/dev/zero: /dev/zero is a pipe or device, not a file; a program is read from a file\n"
              "folder.prg: folder.prg is a folder; a program is read from a file\n"
              "/dev/stdin: /dev/stdin is a pipe or device, not a file; a program is read from a file\n");

    Prg("a.prg");
    Prg("b.prg");
    std::ofstream(dir_ / "file") << "a file";
    // Two programs need a folder for their pages, but the name given is an existing file.
    const CliRun onFile = Cli("-o file a.prg b.prg");
    EXPECT_EQ(onFile.status, 1);
    EXPECT_EQ(onFile.err, "listavo-cli: cannot create directory file: is not a folder\n");
    EXPECT_EQ(Slurp(dir_ / "file"), "a file");
}

TEST_F(CliFilesTest, SignalsTheCallerIgnoresDoNotEndTheRun) {
    Prg("big.prg", testprg::LargestDenseProgram());
    ASSERT_EQ(Cli("--listing big.prg big.prg").status, 0);
    const std::string whole = Slurp(dir_ / "stdout");
    // Linux gives a pipe 64 KiB by default, far less than this listing.
    ASSERT_GT(whole.size(), 200000u) << "more than a pipe holds, so that the run waits in a write";
    const int quiet = ::open("/dev/null", O_WRONLY);
    for (const int sig : {SIGHUP, SIGINT}) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The parent's copy of the write end is closed right after the start; while it stayed
        // open, the read loop below would never see the end of the output.
        const pid_t pid = Start({"--listing", "big.prg", "big.prg"}, pipeFds[1], quiet, {sig});
        ::close(pipeFds[1]);
        std::string got(1, '\0');
        // Its first byte shows the run has set up its signals; then it fills the pipe.
        ASSERT_EQ(::read(pipeFds[0], got.data(), 1), 1);
        ::usleep(100000);
        ::kill(pid, sig);
        char buffer[65536];
        // Reading empties the pipe, so the blocked run can go on. The first byte is already in
        // got, which makes its final size comparable with the whole listing.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << sig << ", status " << status;
        EXPECT_EQ(got.size(), whole.size()) << "signal " << sig;
    }
    ::close(quiet);
}

TEST_F(CliFilesTest, AClosedMessageStreamEndsTheRunWithoutTemporaries) {
    std::vector<std::string> args = {"-o", "out"};
    for (int i = 0; i < 20; ++i) {
        Prg("p" + std::to_string(i) + ".prg");
        args.push_back("p" + std::to_string(i) + ".prg");
    }
    ASSERT_EQ(Cli("-o out p*.prg").status, 0);
    // The second run's pages replace the first's and wait for one flush when
    // the message about the missing program meets a stream nobody reads.
    args.push_back("missing.prg");
    int pipeFds[2];
    // The read end is closed before the start, so the first write to the message stream raises
    // SIGPIPE, which Start has set back to its default.
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    const int quiet = ::open("/dev/null", O_WRONLY);
    const pid_t pid = Start(args, quiet, pipeFds[1]);
    ::close(pipeFds[1]);
    ::close(quiet);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The run has to die of the signal itself, not exit with a status, and still have removed its
    // unfinished files.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    EXPECT_NE(Slurp(dir_ / "out" / "p0.html").find("GOTO"), std::string::npos);
}

TEST_F(CliFilesTest, AFullDiskKeepsTheOldPage) {
    const fs::path mnt = dir_ / "small";
    fs::create_directory(mnt);
    // Mounting needs privileges that a normal user lacks, so the test is skipped without them.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
    Prg("a.prg");
    // With --no-copy-font the page is the only file written here, which the count of two at the
    // end relies on.
    ASSERT_EQ(Cli("--no-copy-font -o small/a.html a.prg").status, 0);
    const std::string good = Slurp(mnt / "a.html");
    {
        std::ofstream filler(mnt / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Writes blocks until one fails, which leaves the small disk full.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    for (const char* args : {"--no-copy-font -o small/a.html a.prg", "--listing -o small/a.html a.prg"}) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(mnt / "a.html"), good) << args;
    }
    // The two entries are the page and the filler.
    EXPECT_EQ(std::distance(fs::directory_iterator(mnt), fs::directory_iterator()), 2) << "no temporary file left";
    ::umount(mnt.c_str());
}

TEST_F(CliFilesTest, ControlCharactersInNamesReachNoTerminal) {
    // The shell's printf makes the name: ESC, BEL and the one-byte CSI.
    const CliRun r = Cli("\"$(printf 'evil\\033]0;title\\007\\033[2J\\233.prg')\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find('\x07'), std::string::npos);
    EXPECT_EQ(r.err.find('\x9b'), std::string::npos);
    // Each control byte becomes a backslash, an x and two hex digits, so octal 033 in the name
    // shows as \x1b and 233 as \x9b, while printable characters stay as they are.
    EXPECT_NE(r.err.find("evil\\x1b]0;title\\x07\\x1b[2J\\x9b.prg"), std::string::npos) << r.err;
}

TEST_F(CliFilesTest, OnlyDocumentedSpellingsAreOptions) {
    Prg("a.prg");
    for (const char* args : {"-Xlower-case a.prg", "-links a.prg", "-no-links a.prg", "---links a.prg"}) {
        const CliRun r = Cli(args);
        // Status 2 marks a wrong command line, as opposed to the 1 of a run that failed on a file,
        // and nothing may have been converted by then.
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_FALSE(fs::exists(dir_ / "a.html")) << args;
    }
    // After "--" a name that starts with '-' is a program.
    Prg("-b.prg");
    EXPECT_EQ(Cli("--no-copy-font -- -b.prg").status, 0);
    EXPECT_TRUE(fs::exists(dir_ / "-b.html"));
    EXPECT_NE(Cli("--help").out.find("  --  "), std::string::npos);
}

}  // namespace
