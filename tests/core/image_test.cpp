/*
 * Fills a ProgramImage from files and from memory, and derives output paths from an input path.
 * The reading tests create files of a chosen size and fill in a temporary folder, hand the path to
 * ReadPrg, and compare status text, byteCount and bytes. The sizes sit at the edges of the
 * accepted range, 4 to 60671 bytes. ReadPrgBytes has to agree with ReadPrg on each size tried,
 * whereas FillFromBuffer cuts a long buffer instead of refusing it.
 */
#include "image/program_image.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "image/paths.h"
#include "image/program_bytes.h"
#include "temp_dir.h"

namespace {

using namespace listavo;
namespace fs = std::filesystem;

class ReadPrgTest : public testprg::TempDirTest {
protected:
    // The temporary stream is destroyed at the end of its statement, so the file is complete
    // before its path is returned. A name used again is truncated and rewritten.
    std::string Write(const std::string& name, std::size_t size, std::uint8_t fill = 0x41) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << std::string(size, static_cast<char>(fill));
        return p.string();
    }
#ifndef _WIN32
    // Nobody writes to it: a read that waited for a writer would hang the test.
    std::string Fifo(const std::string& name) {
        const fs::path p = dir_ / name;
        // The case table asks for the same pipe twice, once for its path and once for the expected
        // text.
        if (!fs::exists(p)) ::mkfifo(p.c_str(), 0600);
        return p.string();
    }
#endif
};

TEST_F(ReadPrgTest, RefusalsCarryTheirExactTexts) {
    struct Case {
        std::string path;
        std::string text;
    };
    const std::string missing = (dir_ / "missing.prg").string();
    const std::string directory = dir_.string();
    const Case cases[] = {
        {missing, "Cannot find file " + missing},
        {directory, directory + " is a folder; a program is read from a file"},
#ifndef _WIN32
        {"/dev/zero", "/dev/zero is a pipe or device, not a file; a program is read from a file"},
        {Fifo("pipe.prg"), Fifo("pipe.prg") + " is a pipe or device, not a file; a program is read from a file"},
#endif
        {Write("three.prg", 3), "Too short file to be a valid BASIC program."},
        {Write("empty.prg", 0), "Too short file to be a valid BASIC program."},
        {Write("big.prg", 60672), "This program would be too large for a Plus/4!"},
        {Write("huge.prg", 100000), "This program would be too large for a Plus/4!"},
    };
    for (const Case& c : cases) {
        ProgramImage image;
        // None of the refused files has 123 bytes, so a read that stored a size or a zero before
        // refusing would show.
        image.byteCount = 123;
        const Status s = ReadPrg(image, c.path);
        ASSERT_FALSE(s.ok()) << c.path;
        EXPECT_EQ(s.message().text, c.text);
        EXPECT_EQ(s.message().kind, MessageKind::Error);
        EXPECT_EQ(image.byteCount, 123) << "a refused file leaves the byte count";
    }
}

TEST_F(ReadPrgTest, UnreadableFileCannotBeOpenedAndSaysWhy) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no unreadable mode bits; its access lists are not set here";
#else
    // Ten bytes is an accepted size, which leaves the open as the step that refuses.
    const std::string p = Write("locked.prg", 10);
    fs::permissions(p, fs::perms::none);
    const std::string want = "Error opening file " + p + ": Permission denied";
    if (::geteuid() != 0) {
        ProgramImage image;
        EXPECT_EQ(ReadPrg(image, p).message().text, want);
        return;
    }
    // Root reads files regardless of their permissions: the read is tried as nobody.
    const pid_t pid = ::fork();
    // The child reports through its exit code: 0 for the wanted text, 1 for another, 2 when it
    // could not change user. It leaves with _exit, so exit handlers and output buffers inherited
    // from the test run are not worked through a second time.
    if (pid == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ProgramImage image;
        ::_exit(ReadPrg(image, p).message().text == want ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code to look at.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become nobody here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "as nobody, the refusal was not: " << want;
#endif
}

TEST_F(ReadPrgTest, ReadsUpToTheLimitAndKeepsTheStaleTail) {
    ProgramImage image;
    ASSERT_TRUE(ReadPrg(image, Write("max.prg", 60671, 0x11)).ok());
    EXPECT_EQ(image.byteCount, 60671);
    EXPECT_EQ(image.bytes[60670], 0x11);
    EXPECT_EQ(image.bytes[60671], 0x00) << "the image's last byte is never written";

    // The shorter file overwrites indexes 0 to 3 and lowers byteCount from 60671 to 4. Index 4
    // still holds the first file's 0x11, so a reader has to stop at byteCount.
    ASSERT_TRUE(ReadPrg(image, Write("four.prg", 4, 0x22)).ok());
    EXPECT_EQ(image.byteCount, 4);
    EXPECT_EQ(image.bytes[3], 0x22);
    EXPECT_EQ(image.bytes[4], 0x11) << "bytes beyond the new count stay as they were";
}

TEST_F(ReadPrgTest, BytesInMemoryMeetTheRefusalsOfAFileOfTheirSize) {
    for (const std::size_t size : {0, 3, 4, 5, 60671, 60672, 100000}) {
        const std::string path = Write("f.prg", size, 0x33);
        ProgramImage fromFile, fromBytes;
        // The shared 7 lets the count comparison below cover refusals too, where both images keep
        // it.
        fromFile.byteCount = fromBytes.byteCount = 7;
        const Status a = ReadPrg(fromFile, path);
        const std::vector<std::uint8_t> bytes(size, 0x33);
        const Status b = ReadPrgBytes(fromBytes, bytes);
        EXPECT_EQ(a.ok(), b.ok()) << size;
        if (!a.ok()) {
            EXPECT_EQ(a.message(), b.message()) << size;
        }
        EXPECT_EQ(fromFile.byteCount, fromBytes.byteCount) << size;
        EXPECT_EQ(fromFile.bytes, fromBytes.bytes) << size;
    }
}

TEST(ProgramImageTest, ReadWordAndBufferFill) {
    ProgramImage image;
    const std::uint8_t bytes[] = {0x01, 0x10, 0x07, 0x10};
    FillFromBuffer(image, bytes);
    EXPECT_EQ(image.byteCount, 4);
    // Words are stored low byte first: 01 10 gives 0x10 * 256 + 0x01 = 0x1001, and the cursor
    // moves on by two.
    EXPECT_EQ(image.ReadWord(), 0x1001);
    EXPECT_EQ(image.cursor, 2);
    EXPECT_EQ(image.ReadWord(), 0x1007);

    // One byte is left here, and a word needs two.
    image.cursor = kImageSize - 1;
    EXPECT_EQ(image.ReadWord(), 0) << "nothing beyond the image is read";

    std::vector<std::uint8_t> tooMany(70000, 0x33);
    FillFromBuffer(image, tooMany);
    EXPECT_EQ(image.byteCount, kMaxFileSize);
    EXPECT_EQ(image.bytes[kImageSize - 1], 0);
}

TEST(Paths, Derivations) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* html;
    };
    // The last dot of the file name starts the extension, unless it is the name's first character:
    // .prg keeps its whole name and becomes .prg.html. A dot in a folder, as in /d.old/game, does
    // not count.
    const Case cases[] = {
        {"/home/u/GAME.PRG", "/home/u/", "GAME", "/home/u/GAME.html"},
        {"/home/u/.prg", "/home/u/", ".prg", "/home/u/.prg.html"},
        {"x.tar.prg", "", "x.tar", "x.tar.html"},
        {"/d/noext", "/d/", "noext", "/d/noext.html"},
        {"/d.old/game", "/d.old/", "game", "/d.old/game.html"},
        {"my.game.prg", "", "my.game", "my.game.html"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
        EXPECT_EQ(FileNameWithoutExtension(c.path), c.name) << c.path;
        EXPECT_EQ(ReplaceExtension(c.path, ".html"), c.html) << c.path;
    }
    // Windows paths, whatever the platform the tests run on.
    const std::string_view win = "\\/:";
    EXPECT_EQ(DirectoryPart("C:\\games\\demo.prg", win), "C:\\games\\");
    // The colon of a drive separates as well, so the folder part ends with it.
    EXPECT_EQ(DirectoryPart("C:demo.prg", win), "C:");
    EXPECT_EQ(FileNameWithoutExtension("C:\\games\\demo.prg", win), "demo");
    EXPECT_EQ(ReplaceExtension("\\\\server\\share\\v1.2\\demo", ".html", win), "\\\\server\\share\\v1.2\\demo.html");
    EXPECT_EQ(DirectoryPart("C:\\Users\\J\u00FCrgen/Desktop\\x.prg", win), "C:\\Users\\J\u00FCrgen/Desktop\\");
#ifdef _WIN32
    EXPECT_EQ(FileNameWithoutExtension("D:\\old.games\\demo.prg"), "demo") << "Windows builds split at backslashes";
#endif
}

}  // namespace
