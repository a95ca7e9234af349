// listavo-cli on disk and tape images, run as users run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media_writer.h"
#include "page/page_file.h"
#include "cli_run.h"
#include "temp_dir.h"
#include "test_programs.h"

namespace {

namespace fs = std::filesystem;
using clitest::CliRun;
using testprg::Bytes;
using testprg::DiskWriter;
using testprg::Hex;
using testprg::Slurp;

// Builds small disk and tape images in memory, saves them in the test's own folder and runs the
// real converter there, then checks exit status, printed text and the files left behind. Disk()
// supplies the common four-file image; tests that need damaged, linked or mixed entries fill a
// DiskWriter themselves, patch its bytes and save them with Put(). Input must be saved before the
// Cli() call that reads it, and names in the arguments are relative to that folder. Status 0
// allows notes about entries that are no BASIC program, 1 means something was refused, and 2 a
// wrong command line.
const Bytes kHello = testprg::Program({{10, Hex("99 22 48 49 22")}, {20, Hex("89 31 30")}});
const Bytes kBye = testprg::Program({{5, Hex("80")}});  // 5 END

class CliImageTest : public testprg::TempDirTest {
protected:
    // The stream is a temporary, so the file is closed when the statement ends and a following
    // Cli() call reads it whole. Binary mode keeps Windows from turning a 0A byte into 0D 0A.
    void Put(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The arguments reach the shell as they stand, so a pattern meant for the converter needs its
    // own quotes, as in --select "h*".
    CliRun Cli(const std::string& args) { return clitest::RunCli(dir_, args); }
    // HELLO and BYE are BASIC; CODE is machine code; NOTES is a SEQ file.
    void Disk(const std::string& name) {
        DiskWriter w(DiskWriter::Kind::D64, "MY DISK");
        w.AddFile("HELLO", kHello);
        w.AddFile("CODE", Hex("00 C0 A9 00 60"));
        // 0x81 is the directory type of a closed SEQ file; entries added without a type are listed
        // as PRG.
        w.AddFile("NOTES", Bytes(20, 0x41), 0x81);
        w.AddFile("BYE", kBye);
        Put(name, w.bytes());
    }
};

TEST_F(CliImageTest, PublishesTheWholeDiskBesideIt) {
    Disk("games.d64");
    const CliRun r = Cli("games.d64");
    // Entries that are skipped get a note on the error stream but leave the status at 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "games.d64 \xE2\x80\xBA CODE: not a BASIC program.\n"
              "games.d64 \xE2\x80\xBA NOTES: a SEQ file, not a BASIC program.\n");
    const fs::path site = dir_ / "games";
    EXPECT_NE(Slurp(site / "HELLO.html").find("<title>HELLO</title>"), std::string::npos);
    EXPECT_NE(Slurp(site / "BYE.html").find("<title>BYE</title>"), std::string::npos);
    EXPECT_TRUE(fs::exists(site / std::string(listavo::kWebFontFileName)));
    const std::string index = Slurp(site / "index.html");
    // HELLO's directory line links to its page; CODE has no page, so its line must appear as bare
    // text.
    EXPECT_NE(index.find("<pre>1    <a href=\"HELLO.html\">\"HELLO\"</a>            PRG</pre>\r\n"), std::string::npos)
        << index;
    EXPECT_NE(index.find("<pre>1    \"CODE\"             PRG</pre>"), std::string::npos);
    // The four are HELLO.html, BYE.html, the font and index.html; a page made for CODE or NOTES by
    // mistake would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(site), fs::directory_iterator()), 4);
}

TEST_F(CliImageTest, SelectsByWildcardIntoTheOutputFolder) {
    Disk("games.d64");
    // Covers both spellings of the option, its repetition, and matching without regard to case: h*
    // finds HELLO. CODE and NOTES are not selected, so no notes about them are expected. With one
    // image the pages go straight into out, not into out/games.
    const CliRun r = Cli("--select \"h*\" --select=B?E -o out games.d64");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(dir_ / "out" / "HELLO.html"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "BYE.html"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "index.html"));

    // A pattern that matches nothing is a failure, unlike an entry that is merely skipped.
    const CliRun none = Cli("--select \"X*\" -o out2 games.d64");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "games.d64: no entry matches \"X*\"\n");
}

TEST_F(CliImageTest, DirectoryAndListingsAsText) {
    Disk("games.d64");
    const CliRun dir = Cli("--dir games.d64");
    EXPECT_EQ(dir.status, 0) << dir.err;
    EXPECT_EQ(dir.out,
              "0 \"MY DISK         \" AB 2A\n"
              "1    \"HELLO\"            PRG  Plus/4, BASIC 3.5\n"
              "1    \"CODE\"             PRG\n"
              "1    \"NOTES\"            SEQ\n"
              "1    \"BYE\"              PRG  Plus/4, BASIC 3.5\n"
              "664 BLOCKS FREE.\n");  // our writer leaves the BAM as formatted
    // --dir prints and must not publish: the default site folder has to be absent.
    EXPECT_FALSE(fs::exists(dir_ / "games"));

    // The entry's name stands on a line of its own above its listing, so the output can hold
    // several programs.
    const CliRun listing = Cli("--listing --no-indented --select \"B*\" games.d64");
    EXPECT_EQ(listing.status, 0) << listing.err;
    EXPECT_EQ(listing.out, "BYE\n5 END\n");

    Put("a.prg", kHello);
    // A plain program has no directory to print, which is refused with 1. An image published to
    // standard output is a usage error instead, so it gives 2.
    EXPECT_EQ(Cli("--dir a.prg").status, 1);
    EXPECT_EQ(Cli("-o - games.d64").status, 2);
}

// Each entry is listed as its own machine, unless the user names one for all.
TEST_F(CliImageTest, EachEntryIsJudgedOnItsOwn) {
    DiskWriter w(DiskWriter::Kind::D64, "MIXED");
    // The load address tells the machines apart: $1C01 gives C128 and $0401 PET, while BYE keeps
    // the helper's default and is judged a Plus/4 program.
    w.AddFile("FAST", testprg::Program({{10, Hex("FE 25")}}, 0x1C01));  // C128: 10 FAST
    w.AddFile("DOPEN", testprg::Program({{10, Hex("CD")}}, 0x0401));    // PET: 10 DOPEN
    w.AddFile("BYE", kBye);
    Put("mixed.d64", w.bytes());

    const CliRun dir = Cli("--dir mixed.d64");
    EXPECT_EQ(dir.status, 0) << dir.err;
    EXPECT_NE(dir.out.find("\"FAST\"             PRG  C128, BASIC 7.0\n"), std::string::npos) << dir.out;
    EXPECT_NE(dir.out.find("\"DOPEN\"            PRG  PET, BASIC 4.0\n"), std::string::npos) << dir.out;
    EXPECT_NE(dir.out.find("\"BYE\"              PRG  Plus/4, BASIC 3.5\n"), std::string::npos) << dir.out;

    const CliRun listing = Cli("--listing --no-indented mixed.d64");
    // A blank line separates one entry's listing from the next name.
    EXPECT_EQ(listing.out, "FAST\n10 FAST\n\nDOPEN\n10 DOPEN\n\nBYE\n5 END\n");
    // The named machine overrides what the load address suggests: the byte CD, DOPEN on the PET,
    // is RCLR on the Plus/4.
    const CliRun asPlus4 = Cli("--listing --no-indented --machine plus4 mixed.d64");
    EXPECT_NE(asPlus4.out.find("DOPEN\n10 RCLR\n"), std::string::npos) << asPlus4.out;

    EXPECT_EQ(Cli("-o site mixed.d64").status, 0);
    // The title names the machine for the C128 program, whereas the Plus/4 program's title is just
    // its name.
    EXPECT_NE(Slurp(dir_ / "site" / "FAST.html").find("<title>FAST (C128, BASIC 7.0)</title>"), std::string::npos);
    EXPECT_NE(Slurp(dir_ / "site" / "BYE.html").find("<title>BYE</title>"), std::string::npos);
}

TEST_F(CliImageTest, DamagedEntryIsRefusedAndTheRestPublished) {
    DiskWriter w(DiskWriter::Kind::D64, "HURT");
    w.AddFile("LOOP", kHello);
    w.AddFile("GOOD", kHello);
    // A sector's first two bytes are the track and sector of the next one in the chain. Pointing
    // them at track 1 sector 0, the sector itself, gives a chain without an end, which the
    // converter must detect rather than follow for good.
    w.Sector(1, 0)[0] = 1;  // the first file's only sector links to itself
    w.Sector(1, 0)[1] = 0;
    Put("hurt.d64", w.bytes());
    const CliRun r = Cli("hurt.d64");
    // Damage makes the status 1, yet GOOD and the index must still be written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "hurt.d64 \xE2\x80\xBA LOOP: the chain loops back to track 1 sector 0.\n");
    EXPECT_TRUE(fs::exists(dir_ / "hurt" / "GOOD.html"));
    EXPECT_TRUE(fs::exists(dir_ / "hurt" / "index.html"));
}

TEST_F(CliImageTest, SeparatorLinesAndMachineCodeStubsAreNotesNotFaults) {
    DiskWriter w(DiskWriter::Kind::D64, "REAL");
    w.AddFile("HELLO", kHello);
    const int line = w.AddFile("----------------", kBye);
    // Offset 3 of the slot holds the first track and sector, offset 30 the two-byte block count.
    // Both are cleared after AddFile has filled them in, which leaves a name without data.
    std::fill_n(w.EntrySlot(line) + 3, 2, 0);  // track 0: no file at all
    std::fill_n(w.EntrySlot(line) + 30, 2, 0);
    // The chain is sound, but the line's text ends before its link says.
    w.AddFile("STUB", Hex("01 10 0A 10 0A 00 9E 00 41 41 00 00 00"));
    // STUB loads at $1001 and its link says $100A. The line's text is the single byte 9E at $1005,
    // closed by the zero at $1006, so by its text the next line would start at $1007. The mismatch
    // must yield a note and not an error.
    Put("real.d64", w.bytes());
    const CliRun r = Cli("real.d64");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "real.d64 \xE2\x80\xBA ----------------: an empty entry (0 blocks), not a BASIC program.\n"
              "real.d64 \xE2\x80\xBA STUB: not a BASIC program.\n");
    EXPECT_TRUE(fs::exists(dir_ / "real" / "HELLO.html"));
}

TEST_F(CliImageTest, TapeAndPc64FilesArePublishedToo) {
    // The first two bytes of kHello are its load address. The tape image takes that as a separate
    // value, so the data starts after them.
    Put("tape.t64", testprg::TapeImage("TAPE", {{"ONE", 0x1001, Bytes(kHello.begin() + 2, kHello.end())}}));
    Put("two.p00", testprg::Pc64File("TWO", kBye));
    // With two inputs, -o names a parent folder, and the files get subfolders called after them:
    // tape and two.
    const CliRun r = Cli("tape.t64 two.p00 -o site");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "site" / "tape" / "ONE.html"));
    EXPECT_TRUE(fs::exists(dir_ / "site" / "two" / "TWO.html"));
}

TEST_F(CliImageTest, CrossLinkedEntriesShareOnePage) {
    DiskWriter w(DiskWriter::Kind::D64, "LINKED");
    w.AddFile("HELLO", kHello);
    // AddFile stores BYE's program first; the copy then redirects the entry to HELLO's data. A
    // page made from the entry's own data would therefore differ from HELLO's.
    for (int n = 1; n < 40; ++n) {
        w.AddFile("COPY" + std::to_string(n), kBye);
        std::copy_n(w.EntrySlot(0) + 3, 2, w.EntrySlot(n) + 3);  // the same first sector as HELLO
    }
    Put("linked.d64", w.bytes());
    const CliRun r = Cli("linked.d64");
    EXPECT_EQ(r.status, 0) << r.err;
    const fs::path site = dir_ / "linked";
    EXPECT_EQ(std::distance(fs::directory_iterator(site), fs::directory_iterator()), 3);  // HELLO, index, font
    const std::string index = Slurp(site / "index.html");
    // The last copy keeps its own name in the index but links to the shared page.
    EXPECT_NE(index.find("<a href=\"HELLO.html\">\"COPY39\"</a>"), std::string::npos) << index;

    // As text too the file is listed once, and every other name is told.
    const CliRun listing = Cli("--listing linked.d64");
    EXPECT_EQ(listing.status, 0) << listing.err;
    EXPECT_EQ(listing.out, "HELLO\n10 PRINT \"HI\"\n20 GOTO 10\n");
    // One line for each of COPY1 to COPY39, and none for HELLO itself.
    EXPECT_EQ(std::count(listing.err.begin(), listing.err.end(), '\n'), 39) << listing.err;
    EXPECT_NE(listing.err.find("linked.d64 \xE2\x80\xBA COPY39: the same program as \"HELLO\", listed once\n"),
              std::string::npos)
        << listing.err;
}

TEST_F(CliImageTest, AnIndexIsWrittenOnlyWithAPageThatLanded) {
    Disk("games.d64");
    // This first run has to succeed, as it creates the site folder the rest of the test spoils.
    ASSERT_EQ(Cli("games.d64").status, 0);
    const fs::path site = dir_ / "games";
    std::ofstream(site / "index.html") << "the old index";
    // Every page of the next run fails to be written.
    for (const char* page : {"HELLO.html", "BYE.html"}) {
        // A folder that is not empty now has the page's name, so no file can be put in its place.
        fs::remove(site / page);
        fs::create_directories(site / page / "keep");
    }
    const CliRun r = Cli("games.d64");
    EXPECT_EQ(r.status, 1);
    // The message is checked in two parts because the separator between folder and index.html
    // depends on the platform.
    EXPECT_NE(r.err.find("games.d64: none of its pages could be written; games"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("index.html is left as it was\n"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(site / "index.html"), "the old index");

    // An image with nothing to publish says so, and writes no index.
    Put("blank.d64", Bytes(174848, 0));
    Bytes tape = testprg::TapeImage("TAPE", {{"FREE", 0x1001, Bytes(kBye.begin() + 2, kBye.end())}});
    tape[64] = 0;  // the only entry is a free slot
    Put("blank.t64", tape);
    for (const std::string name : {"blank.d64", "blank.t64"}) {
        const CliRun none = Cli(name + " -o " + name + ".site");
        EXPECT_EQ(none.status, 1) << name;
        EXPECT_NE(none.err.find(name + ": nothing to publish"), std::string::npos) << none.err;
        // The output folder itself must not appear, not merely stay empty.
        EXPECT_FALSE(fs::exists(dir_ / (name + ".site"))) << name;
    }
}

TEST_F(CliImageTest, SiteFoldersStayBesideTheImage) {
    fs::create_directories(dir_ / "work");
    // Without the extension these names are "." and "..", which as folders would mean work itself
    // and its parent. They must become "_" and "__" instead.
    Disk("work/..d64");
    Disk("work/...d64");
    std::string args = "work/..d64 work/...d64";
    std::vector<std::string> folders = {"_", "__"};
#ifndef _WIN32
    // Windows has no file of a device's name to start from.
    Disk("work/con.d64");
    args += " work/con.d64";
    folders.push_back("con_");
#endif
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // An index here would mean ".." had been taken literally, and one in work that "." had.
    EXPECT_FALSE(fs::exists(dir_ / "index.html"));
    EXPECT_FALSE(fs::exists(dir_ / "work" / "index.html"));
    for (const std::string& folder : folders) EXPECT_TRUE(fs::exists(dir_ / "work" / folder / "HELLO.html")) << folder;
}

TEST_F(CliImageTest, ImagesOfOneNameGetAFolderEach) {
    Disk("a.d64");
    Put("a.t64", testprg::TapeImage("TAPE", {{"ONE", 0x1001, Bytes(kHello.begin() + 2, kHello.end())}}));
    // Both images would claim o/a; the second in the order of the arguments gets a_2.
    const CliRun r = Cli("a.d64 a.t64 -o o");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "o" / "a" / "HELLO.html"));
    EXPECT_TRUE(fs::exists(dir_ / "o" / "a_2" / "ONE.html"));
    // The tape's index must not have replaced the disk's.
    EXPECT_NE(Slurp(dir_ / "o" / "a" / "index.html").find("HELLO.html"), std::string::npos);
}

#ifndef _WIN32
TEST_F(CliImageTest, ASiteFolderNamedAfterTheImageThatIsALinkIsRefused) {
    Disk("games.d64");
    fs::create_directories(dir_ / "elsewhere");
    // The target is relative to the folder holding the link, so games leads to elsewhere beside
    // it.
    fs::create_directory_symlink("elsewhere", dir_ / "games");
    const CliRun r = Cli("games.d64");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "listavo-cli: not published into games: it is a link, and a site folder named after an image "
                     "must be a folder\n");
    // Nothing may have been written through the link before the refusal.
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

TEST_F(CliImageTest, LinksInTheSiteFolderAreReplacedNotFollowed) {
    Disk("games.d64");
    fs::create_directories(dir_ / "games");
    std::ofstream(dir_ / "precious.txt") << "keep";
    // One link leads to an existing file and the other to a missing one. Writing through the first
    // would overwrite precious.txt, and through the second would create made.html.
    fs::create_symlink("../precious.txt", dir_ / "games" / "HELLO.html");
    fs::create_symlink("../made.html", dir_ / "games" / "index.html");
    const CliRun r = Cli("games.d64");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "precious.txt"), "keep");
    EXPECT_FALSE(fs::exists(dir_ / "made.html"));
    // is_symlink looks at the name itself, so this shows that a real file took the link's place.
    EXPECT_FALSE(fs::is_symlink(dir_ / "games" / "HELLO.html"));
    EXPECT_NE(Slurp(dir_ / "games" / "HELLO.html").find("<title>HELLO</title>"), std::string::npos);
}
#endif

}  // namespace
