// Disk and tape images: each format's main path (fixtures from the Debian
// image tools and from our own writer), the directory as text and page,
// names, wildcards, and damaged images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>

#include "chain/line_chain.h"
#include "image/paths.h"
#include "image/program_image.h"
#include "media/directory_lines.h"
#include "media/entry_names.h"
#include "machine/machine.h"
#include "media/entry_program.h"
#include "media/image_listing.h"
#include "media/media_image.h"
#include "media/publish.h"
#include "page/index_page.h"
#include "media_writer.h"
#include "temp_dir.h"
#include "test_programs.h"

namespace {

using namespace listavo;
using testprg::Bytes;
using testprg::DiskWriter;
using testprg::Hex;
namespace fs = std::filesystem;

// 22 bytes with the load address, so it fills one block on a disk. With both listing options off
// it reads 10 PRINT"HI" and 20 GOTO10, the text many tests below compare with.
const Bytes kHello = testprg::Program({{10, Hex("99 22 48 49 22")}, {20, Hex("89 31 30")}});
// Forms no chain of BASIC lines, so converting it gives NotBasic. That is an outcome of its own,
// apart from Refused, which stands for an entry that cannot be read.
const Bytes kMachineCode = Hex("00 C0 A9 00 8D 20 D0 60");

// Detection reads the bytes before they are moved into the Media. An image that is not recognised
// throws, which fails the test at once instead of handing on a wrong kind.
Media MakeMedia(const std::string& name, Bytes bytes) {
    const auto kind = DetectMedia(bytes, name);
    if (!kind) throw std::runtime_error(name + " not recognised");
    return Media{*kind, name, std::move(bytes)};
}

// Gives the listing as plain lines without markers, both options off. When the entry does not
// convert, the reason is returned as text, so a failed comparison shows it.
std::string ListingOf(const Media& m, const DirEntry& e) {
    auto image = std::make_unique<ProgramImage>();
    const EntryConversion c = ConvertEntry(m, e, *image, {false, false});
    if (c.outcome != EntryOutcome::Converted) return "refused: " + c.status.message().text;
    std::string out;
    for (const ListingLine& l : c.listing) out += StripMarkers(l) + "\n";
    return out;
}

// The shell's "command -v" ends with status 0 when it finds the tool. Its output is discarded.
bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Lays out input files for the external image tools, runs a tool among them and reads its image
// back, so that the readers are tested on disks the project's own writer did not make.
class MediaToolTest : public testprg::TempDirTest {
protected:
    // The base class goes first because the files are written into its dir_. Each temporary stream
    // closes at the end of its statement, so the files are complete before a tool reads them.
    void SetUp() override {
        TempDirTest::SetUp();
        std::ofstream(dir_ / "hello.prg", std::ios::binary)
            .write(reinterpret_cast<const char*>(kHello.data()), static_cast<std::streamsize>(kHello.size()));
        std::ofstream(dir_ / "mc.prg", std::ios::binary)
            .write(reinterpret_cast<const char*>(kMachineCode.data()), static_cast<std::streamsize>(kMachineCode.size()));
        std::ofstream(dir_ / "notes.txt") << "some text";
    }
    // Runs a tool in the test's folder; the image it made, read back.
    std::optional<Media> Make(const std::string& command, const std::string& image) {
        // The folder is quoted so that a blank in its path does not split it. The tool writes its
        // image there under the relative name given in the command.
        const std::string cmd = "cd '" + dir_.string() + "' && " + command + " >/dev/null 2>&1";
        (void)std::system(cmd.c_str());  // cc1541 warns through its status about loader hashes
        // Since the tool's status is ignored, this read decides whether it worked. A failed read
        // is reported here but does not stop the test, so callers still have to check that the
        // optional holds a value.
        MediaFile f = ReadMediaFile((dir_ / image).string());
        EXPECT_TRUE(f.status.ok()) << f.status.message().text;
        return f.media;
    }
};

// Each format through an independent writer: directory and the program's listing.
TEST_F(MediaToolTest, EveryFormatFromTheImageToolsListsAndLoads) {
    if (!HaveTool("cc1541") || !HaveTool("cbmconvert")) GTEST_SKIP() << "cc1541 or cbmconvert not installed";
    // An empty diskName means the disk's name is not compared, as for the images made by
    // cbmconvert.
    struct Case {
        std::string command, image;
        MediaKind kind;
        std::string diskName;
    };
    // The order fixes the directory: entry 0 is the BASIC program, entry 1 the machine code, entry
    // 2 the SEQ file. The checks further down use these positions.
    const std::string files = "-f hello -w hello.prg -f machine -w mc.prg -f notes -T SEQ -w notes.txt";
    const Case cases[] = {
        {"cc1541 -m -n 'my disk' -i 'xy 2a' " + files + " a.d64", "a.d64", MediaKind::D64, "MY DISK"},
        {"cc1541 -m -n 'double' " + files + " b.d71", "b.d71", MediaKind::D71, "DOUBLE"},
        {"cc1541 -m -n 'eighty' " + files + " c.d81", "c.d81", MediaKind::D81, "EIGHTY"},
        {"cbmconvert -D4 d.d64 hello.prg", "d.d64", MediaKind::D64, ""},
        {"cbmconvert -D8 e.d81 hello.prg", "e.d81", MediaKind::D81, ""},
        {"cbmconvert -P hello.prg", "hello.p00", MediaKind::P00, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const std::optional<Media> m = Make(c.command, c.image);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind, c.kind);
        const Directory dir = ReadDirectory(*m);
        EXPECT_TRUE(dir.status.ok()) << dir.status.message().text;
        if (!c.diskName.empty()) {
            EXPECT_EQ(dir.diskName, c.diskName);
        }
        // Stops here when the directory is empty, because entry 0 is read next.
        ASSERT_FALSE(dir.entries.empty());
        EXPECT_EQ(dir.entries[0].name, "HELLO");
        EXPECT_EQ(dir.entries[0].type, FileType::Prg);
        EXPECT_EQ(dir.entries[0].blocks, 1u);
        EXPECT_EQ(ListingOf(*m, dir.entries[0]), "10 PRINT\"HI\"\n20 GOTO10\n");
        // Just the cc1541 commands write the three files; the cbmconvert images hold hello.prg
        // alone. CheckEntry judges an entry without making a listing, and its message joins image
        // and entry name with the character U+203A, spelled out as its three UTF-8 bytes.
        if (c.command.starts_with("cc1541")) {
            ASSERT_EQ(dir.entries.size(), 3u);
            EXPECT_EQ(dir.entries[2].type, FileType::Seq);
            auto image = std::make_unique<ProgramImage>();
            EXPECT_EQ(CheckEntry(*m, dir.entries[1], *image).outcome, EntryOutcome::NotBasic);
            EXPECT_EQ(CheckEntry(*m, dir.entries[2], *image).status.message().text,
                      c.image + " \xE2\x80\xBA NOTES: a SEQ file, not a BASIC program.");
        }
    }
}

// Real programs written onto a disk by an independent writer come back byte
// for byte, and convert exactly as the files do. Skips without the corpus.
TEST_F(MediaToolTest, RealProgramsComeBackFromADiskAsTheyWent) {
    const fs::path corpus = LISTAVO_CORPUS_DIR;
    if (!HaveTool("cc1541") || !fs::is_directory(corpus)) GTEST_SKIP() << "cc1541 or the corpus is absent";
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(corpus)) {
        if (e.path().extension() == ".prg") files.push_back(e.path());
    }
    // A directory iterator gives no particular order. Sorting makes the names p0, p1 and so on
    // stand for the same files on each run.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::string command = "cc1541 -m -n corpus";
    // Numbered names keep the programs' own names out of the disk directory, and they make
    // files[i] and dir.entries[i] the same program. The path is quoted for the shell.
    for (std::size_t i = 0; i < files.size(); ++i) command += " -f p" + std::to_string(i) + " -w '" + files[i].string() + "'";
    const std::optional<Media> m = Make(command + " corpus.d81", "corpus.d81");
    ASSERT_TRUE(m);
    const Directory dir = ReadDirectory(*m);
    ASSERT_TRUE(dir.status.ok()) << dir.status.message().text;
    // The loop below indexes both lists with one counter, so a different count has to end the test
    // here.
    ASSERT_EQ(dir.entries.size(), files.size());
    // Both images are reused for all programs. After a long program its tail stays behind a
    // shorter one, and the results must not depend on it.
    auto fromDisk = std::make_unique<ProgramImage>();
    auto fromFile = std::make_unique<ProgramImage>();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        const EntryBytes bytes = ReadEntry(*m, dir.entries[i]);
        ASSERT_TRUE(bytes.status.ok()) << bytes.status.message().text;
        const std::string file = testprg::Slurp(files[i]);
        EXPECT_EQ(bytes.bytes, testprg::Bytes(file.begin(), file.end()));
        // ConvertEntry is held against the same steps taken by hand: ReadPrg fills the image,
        // ChkPrg checks the chain and finds the number width, DetectMachine picks the dialect and
        // ProcessPrg makes the listing. The order matters, as the later steps work on the filled
        // image and ProcessPrg takes the width from the check.
        const EntryConversion c = ConvertEntry(*m, dir.entries[i], *fromDisk, {});
        ASSERT_TRUE(ReadPrg(*fromFile, files[i].string()).ok());
        const ChainCheck chain = ChkPrg(*fromFile);
        // A corpus file need not be BASIC. It has to convert from the disk exactly when its chain
        // holds as a file.
        EXPECT_EQ(c.outcome == EntryOutcome::Converted, chain.status.ok());
        if (chain.status.ok()) {
            const Dialect dialect = Info(DetectMachine(*fromFile)).dialect;
            EXPECT_EQ(c.listing, ProcessPrg(*fromFile, chain.numberWidth, {.dialect = dialect}).listing);
        }
    }
}

// Our own writer covers what the tools do not: 40 tracks, error bytes, tapes.
TEST(MediaTest, OwnWriterFormatsListAndLoad) {
    DiskWriter d40(DiskWriter::Kind::D64x40, "FORTY");
    d40.AddFile("ONE", kHello);
    Bytes errors = DiskWriter(DiskWriter::Kind::D64, "ERRORS").bytes();
    {
        DiskWriter w(DiskWriter::Kind::D64, "ERRORS");
        w.AddFile("ONE", kHello);
        errors = w.bytes();
        // A 35-track image has 174848 bytes, which is 683 sectors of 256. The error bytes follow
        // the sectors, so the sector offsets do not move and the reader has to accept the longer
        // size of 175531.
        errors.resize(errors.size() + 683, 1);  // one error byte per sector
    }
    // A tape entry keeps its load address in the table, so the two leading bytes are cut off and
    // 0x1001 is passed separately. A PC64 file holds the program with its load address, so that
    // one gets kHello whole.
    const Bytes tape = testprg::TapeImage("MY TAPE", {{"ONE", 0x1001, Bytes(kHello.begin() + 2, kHello.end())}});
    const Bytes p00 = testprg::Pc64File("ONE", kHello);
    struct Case {
        std::string name;
        Bytes bytes;
        MediaKind kind;
        std::string diskName;
    };
    const Case cases[] = {
        {"forty.d64", d40.bytes(), MediaKind::D64, "FORTY"},
        {"errors.d64", errors, MediaKind::D64, "ERRORS"},
        {"tape.t64", tape, MediaKind::T64, "MY TAPE"},
        {"one.p00", p00, MediaKind::P00, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Media m = MakeMedia(c.name, c.bytes);
        EXPECT_EQ(m.kind, c.kind);
        const Directory dir = ReadDirectory(m);
        EXPECT_TRUE(dir.status.ok()) << dir.status.message().text;
        EXPECT_EQ(dir.diskName, c.diskName);
        ASSERT_EQ(dir.entries.size(), 1u);
        EXPECT_EQ(dir.entries[0].name, "ONE");
        EXPECT_EQ(ListingOf(m, dir.entries[0]), "10 PRINT\"HI\"\n20 GOTO10\n");
    }
}

TEST(MediaTest, RecognisedBySizeAndStructureNotOnlyByName) {
    DiskWriter w(DiskWriter::Kind::D64, "DISK");
    const Bytes disk = w.bytes();
    // Exactly as long as a real disk but without its header, which separates what the size decides
    // from what the content decides.
    const Bytes noise(disk.size(), 0x55);
    Bytes disk42 = disk;
    disk42.resize(disk.size() + 7 * 17 * 256);  // tracks 36 to 42, 17 sectors each
    const Bytes d81 = DiskWriter(DiskWriter::Kind::D81, "BIG").bytes();
    // The images are held by pointer, so one image can serve several names without a copy. They
    // are locals declared before the table and outlive it.
    struct Case {
        const Bytes* bytes;
        std::string name;
        std::optional<MediaKind> kind;
    };
    const Bytes tape = testprg::TapeImage("T", {});
    const Bytes pc64 = testprg::Pc64File("X", kHello);
    const Case cases[] = {
        {&disk, "disk.d64", MediaKind::D64},
        {&disk, "download.bin", MediaKind::D64},     // a disk by its size and header
        {&disk42, "download.bin", MediaKind::D64},
        {&d81, "DISK.D81", MediaKind::D81},
        {&d81, "renamed.d64", MediaKind::D81},       // size and header win over the name
        {&noise, "noise.bin", std::nullopt},          // the size alone is not enough
        {&noise, "noise.d64", MediaKind::D64},        // but the name sends it to the reader
        {&tape, "tape", MediaKind::T64},
        {&pc64, "x.p01", MediaKind::P00},
        {&kHello, "hello.prg", std::nullopt},
        {&pc64, "x.prg", std::nullopt},               // a .prg stays a program
        {&kHello, "hello", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectMedia(*c.bytes, c.name), c.kind) << c.name << ", " << c.bytes->size();
    // Seven tracks longer than a plain D64, yet read without complaint. The extra sectors come at
    // the end, so the directory on track 18 stays where it was.
    EXPECT_TRUE(ReadDirectory(Media{MediaKind::D64, "x.d64", disk42}).status.ok());
}

TEST(MediaTest, DirectoryAsTheMachineListsIt) {
    DiskWriter w(DiskWriter::Kind::D64, "GAMES & MORE", "ID");
    w.AddFile("HELLO", kHello);
    // A block carries 254 bytes of the file, because its first two link to the next one. 300 bytes
    // therefore take 2 blocks, while the 22 of kHello take 1.
    w.AddFile("DATA", Bytes(300, 1), 0x81);
    // The type byte is 0x02 where a closed program has 0x82: the top bit says that the file was
    // closed.
    w.AddFile("OPEN", kHello, 0x02);        // not closed: a splat file
    // 0xC2 is a closed program, 0x82, with the lock bit 0x40 added.
    w.AddFile("SAFE", kHello, 0xC2);        // locked
    w.AddFile("<B&W>", kHello);
    const Directory dir = ReadDirectory(MakeMedia("g.d64", w.bytes()));
    EXPECT_EQ(DirectoryText(dir),
              "0 \"GAMES & MORE    \" ID 2A\n"
              "1    \"HELLO\"            PRG\n"
              "2    \"DATA\"             SEQ\n"
              "1    \"OPEN\"            *PRG\n"
              "1    \"SAFE\"             PRG<\n"
              "1    \"<B&W>\"            PRG\n"
              "664 BLOCKS FREE.\n");

    // The page: the same lines, names escaped, only programs linked, the
    // header reversed through the font's reversed glyphs.
    const std::vector<std::optional<std::string>> links = {"HELLO.html", std::nullopt, std::nullopt, "SAFE.html",
                                                           "_B_W_.html"};
    // Links pair with entries by position. DATA and OPEN have no link and are printed without an
    // anchor; BuildIndexPage takes the file names as given and does not derive them.
    const PageLines page = BuildIndexPage(dir, "g&.d64", links, Options{});
    // Compares whole lines, so extra or missing padding fails the check.
    const auto has = [&page](const std::string& line) {
        return std::find(page.begin(), page.end(), line) != page.end();
    };
    EXPECT_TRUE(has("<title>g&amp;.d64</title>"));
    // The anchor covers the quoted name alone. The blanks that fill the column stay outside, so a
    // linked row lines up with an unlinked one.
    EXPECT_TRUE(has("<pre>1    <a href=\"HELLO.html\">\"HELLO\"</a>            PRG</pre>"));
    EXPECT_TRUE(has("<pre>2    \"DATA\"             SEQ</pre>"));
    // The same name takes two forms: _B_W_ as a file name and escaped as visible text. The padding
    // follows the five characters of the name and not its longer escaped form.
    EXPECT_TRUE(has("<pre>1    <a href=\"_B_W_.html\">\"&lt;B&amp;W&gt;\"</a>            PRG</pre>"));
    EXPECT_TRUE(has("<pre>664 BLOCKS FREE.</pre>"));
    // '0', blank, then the reversed quote (screen code $22 + $80).
    EXPECT_TRUE(page[page.size() - 9].starts_with("<pre>0 &#x0eea2;&#x0ee87;")) << page[page.size() - 9];
    EXPECT_TRUE(has("      url(\"C64_Pro_Mono-STYLE.woff\") format(\"woff\"),"));
    EXPECT_EQ(page.back(), "</html>");
}

TEST(MediaTest, WildcardsAsTheDriveMatchesThem) {
    struct Case {
        std::string name, pattern;
        bool match;
    };
    // Case is ignored and the whole name has to match: H?LL has four places and HELLO five
    // letters. A question mark needs a character to stand for, so it fails on an empty name, while
    // a star matches even nothing.
    const Case cases[] = {
        {"HELLO", "HELLO", true},  {"HELLO", "hello", true},  {"HELLO", "HELL", false},
        {"HELLO", "HELLO2", false}, {"HELLO", "H*", true},     {"HELLO", "*", true},
        {"HELLO", "H?LLO", true},  {"HELLO", "H?LL", false},  {"HELLO", "?????", true},
        {"HELLO", "HE*X", true},   // the drive ignores what follows the star
        {"", "*", true},           {"", "?", false},          {"A B", "A?B", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(MediaTest, PageNamesAreSafeAndUnique) {
    // One namer serves the whole table and remembers what it gave out, so the order of the rows is
    // part of the test.
    PageNamer namer;
    // HELLO is free, and the second one becomes HELLO_2. The shifted letters turn into lower-case
    // hello, which clashes with both when case is ignored, hence hello_3. Further down HELLO_4
    // arrives as a real name and is taken, so the next HELLO skips 4 and becomes HELLO_5.
    const std::pair<std::string, std::string> cases[] = {
        {"HELLO", "HELLO"},     {"HELLO", "HELLO_2"},   {"\xC8\xC5\xCC\xCC\xCF", "hello_3"},  // unique ignoring case
        {"A/B\\C:D", "A_B_C_D"}, {".HIDDEN", "_HIDDEN"}, {"END.", "END_"},
        {"CON", "CON_"},        {"LPT1", "LPT1_"},      {"INDEX", "INDEX_2"},   // index.html is the directory
        {"NUL.X", "NUL_.X"},    {"COM1.BAS", "COM1_.BAS"},  // Windows reads the part before the dot
        {"", "_"},              {"GAME \x5C", "GAME__"}, {"\x93\x12X", "__X"},
        {"A*?\"<>|", "A______"},
        {"HELLO_4", "HELLO_4"}, {"HELLO", "HELLO_5"},  // a real name in the way of the numbering
        {"CONIN$", "CONIN$_"},  {"conout$.x", "conout$_.x"},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(namer.Take(name), want) << name;

    // Folder names are cleaned but not numbered: both "." and the empty name give "_". A dot at
    // the start or end and a blank at the end are replaced, so "..." keeps just its middle dot,
    // and no result can mean the current or the parent folder. Letters beyond ASCII stay.
    const std::pair<std::string, std::string> folders[] = {
        {".", "_"}, {"..", "__"}, {"...", "_._"}, {"", "_"}, {".games", "_games"},
        {"games ", "games_"}, {"nul", "nul_"}, {"spiele \xC3\xA4", "spiele \xC3\xA4"},
    };
    for (const auto& [stem, want] : folders) EXPECT_EQ(SiteFolderName(stem), want) << stem;
}

TEST(MediaTest, WindowsDeviceNamesIncludeTheConsolesAndSuperscriptPorts) {
    // Case and whatever follows the first dot do not matter. A port needs one digit, and the
    // superscripts one, two and three, written here as UTF-8 bytes, count as digits.
    for (const char* name : {"nul", "CON.txt", "aux", "PRN.html", "COM1", "lpt9.x", "CONIN$", "conout$.html",
                             "Conin$", "COM\xC2\xB9", "lpt\xC2\xB2.html", "COM\xC2\xB3"}) {
        EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
    }
    // Near misses: a port without a digit or with two, a superscript four, a console name without
    // its dollar sign or with more behind it, and a device name that is just the end of a longer
    // word.
    for (const char* name : {"null", "CONIN", "CONOUT", "COM10", "COM", "LPT\xE2\x81\xB4", "conin$x", "xcon",
                             "COM\xC2\xB9\xC2\xB9", "index.html"}) {
        EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
    }
}

// A tape whose entries each start one line further into one long program,
// each at the address that line has: every entry is a program of its own,
// and together they list the program's lines entries²/2 times.
Bytes TapeOfShiftedEntries(int entries) {
    std::vector<testprg::Line> lines;
    // The text is 20 bytes, so with link, number and closing zero each line takes 25, the
    // kLineBytes below. Lines of equal length let entry i start at line i by simple
    // multiplication.
    for (unsigned n = 0; n < 800; ++n) lines.push_back({n, Hex("99 22 93 1C 48 45 4C 4C 4F 12 A6 B0 DE FF 22 3A 89 31 30 30")});
    const Bytes program = testprg::Program(lines);
    constexpr unsigned kLineBytes = 4 + 20 + 1;  // link, number, text, zero
    // BIG carries the real program. The PART entries begin with one byte each to get their places
    // in the table, and the loop below then points them into BIG's bytes.
    std::vector<testprg::TapeFile> files = {{"BIG", 0x1001, Bytes(program.begin() + 2, program.end())}};
    for (int i = 1; i < entries; ++i) files.push_back({"PART", 0x1001, Bytes(1, 0)});
    Bytes tape = testprg::TapeImage("HOSTILE", files);
    // The table starts at byte 64 with 32 bytes per entry. Within an entry the start address is at
    // 2, the end address at 4 and the file offset at 8, each low byte first.
    const std::uint8_t* first = &tape[64];
    const unsigned end = static_cast<unsigned>(first[4] | first[5] << 8);
    const unsigned offset = static_cast<unsigned>(first[8] | first[9] << 8);
    for (int i = 1; i < entries; ++i) {
        std::uint8_t* e = &tape[64 + 32 * static_cast<std::size_t>(i)];
        const unsigned shift = kLineBytes * static_cast<unsigned>(i);
        const unsigned load = 0x1001 + shift, at = offset + shift;
        e[2] = static_cast<std::uint8_t>(load & 0xFF), e[3] = static_cast<std::uint8_t>(load >> 8);
        e[4] = static_cast<std::uint8_t>(end & 0xFF), e[5] = static_cast<std::uint8_t>(end >> 8);
        // Two bytes are enough for the offset: with 400 entries the data starts at 64 + 400 * 32 =
        // 12864, and the largest shift is 399 * 25 = 9975.
        e[8] = static_cast<std::uint8_t>(at & 0xFF), e[9] = static_cast<std::uint8_t>(at >> 8);
    }
    return tape;
}

TEST(MediaTest, OverlappingTapeEntriesStopAtTheSiteBound) {
    const Bytes tape = TapeOfShiftedEntries(400);
    const Media m = MakeMedia("hostile.t64", tape);
    std::uint64_t written = 0;
    // The callback adds up what is handed out, so the bound is measured on the pages delivered and
    // not on a figure reported by the builder.
    const Site site = BuildSite(m, Options{}, {}, [&written](const SitePage& p) { written += p.text.size(); });
    EXPECT_TRUE(site.refused);
    EXPECT_LE(written, SiteByteLimit(tape.size()));
    // Some pages were delivered before the stop, and not the full 400. Running into the bound
    // keeps the finished pages and does not undo them.
    EXPECT_GT(site.pageFiles.size(), 1u);
    EXPECT_LT(site.pageFiles.size(), 400u);
    ASSERT_FALSE(site.notes.empty());
    EXPECT_NE(site.notes.back().text.find("publishing stopped"), std::string::npos) << site.notes.back().text;

    // The listings as text stop at the same bound.
    std::uint64_t printed = 0;
    std::vector<Message> notes;
    // The text sink returns true for each piece, so the stop has to come from the bound and not
    // from the receiver.
    const ImageListing listing = ListImage(
        m, ReadDirectory(m), Options{}, OutputKind::Listing, {},
        [&printed](std::string_view text) {
            printed += text.size();
            return true;
        },
        [&notes](const Message& note) { notes.push_back(note); });
    EXPECT_TRUE(listing.refused);
    EXPECT_LE(printed, SiteByteLimit(tape.size()));
    // Output has to come near the bound; giving up at the first overlap would also stay below it.
    EXPECT_GT(printed, SiteByteLimit(tape.size()) / 2);
    // One note for the stop and none for repeats: the entries share bytes but start at different
    // lines, so none is the same program as another.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].text.find("hostile.t64: listing stopped at PART"), std::string::npos) << notes[0].text;
}

TEST(MediaTest, AFileUnderManyNamesIsListedOnce) {
    DiskWriter w(DiskWriter::Kind::D64, "LINKED");
    w.AddFile("HELLO", kHello);
    for (int n = 1; n <= 3; ++n) {
        // Each copy first gets a small file of its own, which creates the directory slot. The next
        // line then replaces the track and sector in bytes 3 and 4 of that slot.
        w.AddFile("COPY" + std::to_string(n), Hex("01 10 00 00"));
        std::copy_n(w.EntrySlot(0) + 3, 2, w.EntrySlot(n) + 3);  // the same first sector as HELLO
    }
    w.AddFile("AGAIN", kHello);  // the same bytes in a chain of their own
    w.AddFile("CODE", kMachineCode);
    w.AddFile("CODE2", kHello);
    // Slots count from 0 in the order of adding: HELLO, three copies, AGAIN, CODE, CODE2. The
    // bytes given for CODE2 are a valid program, but after this it leads to the machine code.
    std::copy_n(w.EntrySlot(5) + 3, 2, w.EntrySlot(6) + 3);  // the same first sector as CODE
    const Media m = MakeMedia("linked.d64", w.bytes());
    std::string text;
    std::vector<std::string> notes;
    const ImageListing listing = ListImage(
        m, ReadDirectory(m), Options{}, OutputKind::Listing, {},
        [&text](std::string_view t) {
            text += t;
            return true;
        },
        [&notes](const Message& note) { notes.push_back(note.text); });
    // Repeats and entries that are not BASIC are reported in notes and are no refusal.
    EXPECT_FALSE(listing.refused);
    EXPECT_EQ(text, "HELLO\n10 PRINT \"HI\"\n20 GOTO 10\n");
    const std::string in = "linked.d64 \xE2\x80\xBA ";
    // The copies are known by their first sector, AGAIN by its content, as it has a chain of its
    // own. When the first file was listed, the note speaks of the same program; CODE was not, so
    // CODE2 is called the same file. The notes come in directory order.
    const std::vector<std::string> want = {
        in + "COPY1: the same program as \"HELLO\", listed once",
        in + "COPY2: the same program as \"HELLO\", listed once",
        in + "COPY3: the same program as \"HELLO\", listed once",
        in + "AGAIN: the same program as \"HELLO\", listed once",
        in + "CODE: not a BASIC program.",
        in + "CODE2: the same file as \"CODE\", not listed",
    };
    EXPECT_EQ(notes, want);
}

TEST(MediaTest, TapeEntriesAtOneOffsetAreOneFile) {
    Bytes tape = testprg::TapeImage("TAPE", {{"ONE", 0x1001, Bytes(kHello.begin() + 2, kHello.end())},
                                             {"TWO", 0x1001, Bytes(kHello.begin() + 2, kHello.end())}});
    // TWO names ONE's bytes, with an end address three bytes further on.
    std::uint8_t* two = &tape[64 + 32];
    // Copies the four bytes of ONE's file offset into TWO's table entry.
    std::copy_n(&tape[64 + 8], 4, two + 8);
    // TWO now claims 23 bytes where ONE has 20. It still counts as the same file, so it is the
    // offset that decides and not the length.
    const unsigned end = static_cast<unsigned>(two[4] | two[5] << 8) + 3;
    two[4] = static_cast<std::uint8_t>(end & 0xFF), two[5] = static_cast<std::uint8_t>(end >> 8);
    const Media m = MakeMedia("t.t64", tape);
    std::vector<std::string> pages;
    const Site site = BuildSite(m, Options{}, {}, [&pages](const SitePage& p) { pages.push_back(p.fileName); });
    EXPECT_EQ(pages, std::vector<std::string>{"ONE.html"});
    EXPECT_TRUE(site.notes.empty());
    // No second page is made, but TWO stays in the index and links to the page of ONE.
    EXPECT_NE(site.indexText.find("<a href=\"ONE.html\">\"TWO\"</a>"), std::string::npos) << site.indexText;
}

TEST(MediaTest, EntryNamesAsTextKeepGraphicsAndDropNothing) {
    EXPECT_EQ(EntryDisplayName("HELLO 2"), "HELLO 2");
    EXPECT_EQ(EntryDisplayName("\xC1"), "\xEE\xB9\x81");  // shifted A: U+EE41, a graphic of the upper-case set
    EXPECT_EQ(EntryDisplayName("\x05"), "\xEE\xBA\x85");  // a control code shows reversed (U+EE85), not as a control
}

TEST(MediaTest, EntryBytesGoThroughTheProgramSizeRules) {
    DiskWriter w(DiskWriter::Kind::D81, "BIG");
    // The three files fail for different reasons: 3 bytes is one below the smallest size, 60672
    // one above the largest, and 4 bytes passes the size rule but holds just a load address and
    // the final link.
    w.AddFile("TINY", Hex("01 10 00"));
    w.AddFile("HUGE", Bytes(60672, 0));
    w.AddFile("EMPTY", Hex("01 10 00 00"));
    const Media m = MakeMedia("big.d81", w.bytes());
    const Directory dir = ReadDirectory(m);
    auto image = std::make_unique<ProgramImage>();
    const std::string texts[] = {
        "big.d81 \xE2\x80\xBA TINY: not a BASIC program (too short).",
        "big.d81 \xE2\x80\xBA HUGE: not a BASIC program (too large).",
        "big.d81 \xE2\x80\xBA EMPTY: not a BASIC program (empty).",
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const EntryConversion c = ConvertEntry(m, dir.entries[i], *image, {});
        EXPECT_EQ(c.outcome, EntryOutcome::NotBasic);
        EXPECT_EQ(c.status.message().text, texts[i]);
    }
    // FillFromEntry passes on the size rule's own wording behind the entry's name. ConvertEntry
    // turns the same case into NotBasic with a shorter reason.
    EXPECT_EQ(FillFromEntry(*image, m, dir.entries[0]).message().text,
              "big.d81 \xE2\x80\xBA TINY: Too short file to be a valid BASIC program.");
}

// Damaged images: each gives its message, never hangs or reads outside the
// image, and the entries that are intact stay readable.
TEST(MediaTest, HostileImagesGiveMessagesAndKeepTheRest) {
    struct Case {
        std::string what;
        std::string name;
        // A function rather than bytes, so each image is built when its case runs and no damage
        // carries over to another.
        std::function<Bytes()> make;
        std::string directoryMessage;  // empty: the directory reads cleanly
        std::string brokenMessage;     // of entry "BROKEN"; empty when there is none
        std::size_t intactEntries;     // entries named "GOOD" that still convert
    };
    // Takes a damage function and returns a maker. The maker writes three files to a new disk,
    // applies the damage and hands out the bytes. Damage comes last because AddFile writes the
    // very links and slots that are to be broken.
    const auto disk = [](auto damage) {
        return [damage] {
            DiskWriter w(DiskWriter::Kind::D64, "HOSTILE");
            w.AddFile("GOOD", kHello);
            // Two lines of 305 bytes, load address and final link make 614 bytes. At 254 per
            // sector that needs three, enough for a chain that can be broken in its middle.
            const Bytes two = testprg::Program({{1, Bytes(300, 0x41)}, {2, Bytes(300, 0x42)}});
            w.AddFile("BROKEN", two);  // three sectors: 1/1, 1/2, 1/3
            // Comes after BROKEN on purpose: it converts only if a bad entry does not end the work
            // on the rest.
            w.AddFile("GOOD", kHello);
            damage(w);
            return w.bytes();
        };
    };
    const std::string broken = "d.d64 \xE2\x80\xBA BROKEN: ";
    // The first two bytes of a sector name the next track and sector. Sector 1/2 leads to 1/3;
    // with byte 1 set to 1 it leads back to 1/1, and with byte 0 set to 36 to track 36 sector 3,
    // beyond the 35 tracks. Track 1 has sectors 0 to 20, so 21 does not exist. Entry slot 1 is
    // BROKEN, and its byte 3 is the starting track.
    const Case cases[] = {
        {"chain loops", "d.d64", disk([](DiskWriter& w) { w.Sector(1, 2)[1] = 1; }), "",
         broken + "the chain loops back to track 1 sector 1.", 2},
        {"chain loops on itself", "d.d64", disk([](DiskWriter& w) { w.Sector(1, 1)[1] = 1; }), "",
         broken + "the chain loops back to track 1 sector 1.", 2},
        {"track out of range", "d.d64", disk([](DiskWriter& w) { w.Sector(1, 2)[0] = 36; }), "",
         broken + "the chain points to track 36 sector 3, which the disk does not have.", 2},
        {"track zero in the entry", "d.d64", disk([](DiskWriter& w) { w.EntrySlot(1)[3] = 0; }), "",
         broken + "the chain points to track 0 sector 1, which the disk does not have.", 2},
        {"sector out of range", "d.d64", disk([](DiskWriter& w) { w.Sector(1, 2)[1] = 21; }), "",
         broken + "the chain points to track 1 sector 21, which the disk does not have.", 2},
        {"block count past the disk", "d.d64", disk([](DiskWriter& w) { w.EntrySlot(1)[31] = 0xFF; }), "", "", 2},
        {"directory loops", "d.d64",
         disk([](DiskWriter& w) {
             w.Sector(18, 1)[0] = 18;
             w.Sector(18, 1)[1] = 1;
         }),
         "d.d64, directory: the chain loops back to track 18 sector 1.", "", 2},
        {"directory leaves the disk", "d.d64",
         disk([](DiskWriter& w) {
             w.Sector(18, 1)[0] = 99;
             w.Sector(18, 1)[1] = 0;
         }),
         "d.d64, directory: the chain points to track 99 sector 0, which the disk does not have.", "", 2},
        {"truncated image", "d.d64",
         [&] {
             // The cut at 120000 bytes leaves the directory, as 18/1 starts at sector 358, byte
             // 91648. Track 30 sector 3 is sector 583 and would start at byte 149248, past the
             // end. The files on track 1 are untouched.
             Bytes b = disk([](DiskWriter& w) { w.Sector(1, 2)[0] = 30; })();  // continues far out
             b.resize(200000 - 100000 + 20000);
             return b;
         },
         "d.d64: the image is truncated (120000 bytes, a D64 image has 174848).",
         broken + "track 30 sector 3 lies past the end of the image (truncated?).", 2},
        {"image too short for a directory", "d.d64", [] { return Bytes(5000, 0); },
         "d.d64: the image is too short to hold a directory.", "", 0},
        {"tape entry past its end", "t.t64",
         [] {
             Bytes t = testprg::TapeImage("T", {{"GOOD", 0x1001, Bytes(kHello.begin() + 2, kHello.end())},
                                                {"BROKEN", 0x1001, Bytes(kHello.begin() + 2, kHello.end())}});
             // The second table entry starts at 64 + 32, and its offset becomes 0xFFF0, which is
             // 65520. The image has 168 bytes: a header of 64, two table entries of 32 and two
             // programs of 20.
             t[64 + 32 + 8] = 0xF0;  // offset far beyond the file
             t[64 + 32 + 9] = 0xFF;
             return t;
         },
         "", "t.t64 \xE2\x80\xBA BROKEN: its 20 bytes at offset 65520 run past the end of the image (168 bytes).", 1},
        {"tape end before start", "t.t64",
         [] {
             Bytes t = testprg::TapeImage("T", {{"BROKEN", 0x1001, Bytes(kHello.begin() + 2, kHello.end())}});
             // Clears the high byte of the end address. The program ended at 0x1001 + 20 = 0x1015,
             // which now reads 0x0015 and lies below the start.
             t[64 + 5] = 0x00;  // end address $00xx
             return t;
         },
         "", "t.t64 \xE2\x80\xBA BROKEN: its end address does not lie after its start address.", 0},
        {"tape table past its end", "t.t64",
         [] {
             Bytes t = testprg::TapeImage("T", {{"GOOD", 0x1001, Bytes(kHello.begin() + 2, kHello.end())}});
             // These two bytes size the entry table. 65535 entries of 32 bytes cannot fit, but the
             // entry that is there still has to be read.
             t[0x22] = 0xFF;
             t[0x23] = 0xFF;
             return t;
         },
         "t.t64: the entry table runs past the end of the image.", "", 1},
        {"tape header cut", "t.t64", [] { return Bytes{'C', '6', '4'}; }, "t.t64: too short to be a tape image.",
         "", 0},
        {"PC64 file without its header", "x.p00", [] { return Bytes{'C', '6', '4'}; },
         "x.p00: not a PC64 file (no C64File header).", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.make();
        // Dereferencing the result is allowed because each case is recognised: where the damage
        // leaves too little to go by, the extension in the name decides.
        const Media m{*DetectMedia(bytes, c.name), c.name, bytes};
        const Directory dir = ReadDirectory(m);
        EXPECT_EQ(dir.status.ok() ? "" : dir.status.message().text, c.directoryMessage);
        std::size_t intact = 0;
        for (const DirEntry& e : dir.entries) {
            auto image = std::make_unique<ProgramImage>();
            const EntryConversion conv = ConvertEntry(m, e, *image, {});
            if (e.name == "GOOD") intact += conv.outcome == EntryOutcome::Converted ? 1 : 0;
            // A case without a message for BROKEN is left out here. With the wrong block count,
            // for instance, the entry still converts, because the chain is followed and the count
            // is not needed.
            if (e.name == "BROKEN" && !c.brokenMessage.empty()) {
                EXPECT_EQ(conv.outcome, EntryOutcome::Refused);
                EXPECT_EQ(conv.status.message().text, c.brokenMessage);
            }
        }
        EXPECT_EQ(intact, c.intactEntries);
        // Publishing it writes what can be written and says what could not.
        const Site site = BuildSite(m, Options{}, {}, [](const SitePage&) {});
        // BROKEN adds a page when it has no message and the image is a disk with both GOOD files:
        // 2 + 1 = 3 pages for a looping directory, and 1 for the tape with the oversized table.
        // The two GOOD files hold equal bytes in separate chains and get a page each.
        EXPECT_EQ(site.pageFiles.size(), c.intactEntries + (c.brokenMessage.empty() && c.intactEntries == 2 ? 1 : 0));
        // Damage in the directory alone is enough to mark the site as refused, even when each
        // program on it was written.
        EXPECT_EQ(site.refused, !c.directoryMessage.empty() || !c.brokenMessage.empty());
    }
}

// Faces act on what went wrong by its code; its words are the layer's.
TEST(MediaTest, AnUnreadableImageSaysWhyByItsCode) {
    const Bytes disk = DiskWriter(DiskWriter::Kind::D64, "X").bytes();
    Bytes cut = disk, grown = disk;
    cut.resize(120000);
    // 100 bytes more than a D64 is not a whole number of sectors, so the size fits no layout. That
    // is reported with a code of its own, apart from truncation.
    grown.resize(disk.size() + 100);
    const struct {
        const char* name;
        Bytes bytes;
        Code code;
    } cases[] = {
        {"d.d64", cut, Code::ImageTruncated},
        {"d.d64", grown, Code::ImageSizeOdd},
        {"d.d64", Bytes(5000, 0), Code::ImageNoDirectory},
        {"t.t64", Bytes{'C', '6', '4'}, Code::TapeTooShort},
        {"x.p00", Bytes{'C', '6', '4'}, Code::NotP00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CodeName(c.code));
        const Media m{*DetectMedia(c.bytes, c.name), c.name, c.bytes};
        const Directory dir = ReadDirectory(m);
        EXPECT_EQ(dir.status.code(), c.code);
        // The subject is the image's name, kept apart from the text, so a caller can word its own
        // message from code and subject.
        EXPECT_EQ(dir.status.subject(), c.name);
    }
}

TEST(MediaTest, SiteOfADiskNamesPagesAndLinksThem) {
    DiskWriter w(DiskWriter::Kind::D64, "SITE");
    w.AddFile("HELLO", kHello);
    w.AddFile("\xC8\xC5\xCC\xCC\xCF", kHello);  // shifted letters: "hello" in the lower-case set
    w.AddFile("CODE", kMachineCode);
    w.AddFile("TEXT", Bytes(10, 0x41), 0x81);
    const Media m = MakeMedia("site.d64", w.bytes());
    Options o;
    std::vector<SitePage> pages;
    const auto collect = [&pages](const SitePage& p) { pages.push_back(p); };
    const Site all = BuildSite(m, o, {}, collect);
    // CODE and TEXT give no page. This is asserted because both pages are indexed below.
    ASSERT_EQ(pages.size(), 2u);
    // The names differ just by case, which would collide on some file systems, so the second is
    // numbered. Both programs have the same bytes and still get a page each.
    EXPECT_EQ(all.pageFiles, (std::vector<std::string>{"HELLO.html", "hello_2.html"}));
    EXPECT_EQ(pages[1].fileName, "hello_2.html");
    EXPECT_NE(pages[0].text.find("<title>HELLO</title>"), std::string::npos);
    EXPECT_FALSE(all.refused);
    // One note each for CODE and TEXT. They are information, which is why the site is not refused.
    ASSERT_EQ(all.notes.size(), 2u);
    EXPECT_EQ(all.notes[0].kind, MessageKind::Information);
    EXPECT_NE(all.indexText.find("<a href=\"hello_2.html\">"), std::string::npos);
    EXPECT_EQ(all.indexText.find("<a href=\"CODE"), std::string::npos);

    // The lower-case pattern c* picks CODE. HEL?O picks HELLO but not the second file, whose
    // shifted letters are other characters than the plain ones.
    const Site some = BuildSite(m, o, {"c*", "HEL?O"}, [](const SitePage&) {});
    EXPECT_EQ(some.pageFiles, std::vector<std::string>{"HELLO.html"});
    EXPECT_EQ(some.notes.size(), 1u);  // CODE is looked at and skipped, TEXT not at all
}

}  // namespace

namespace {

TEST(MediaTest, SiteWithProgramsOffersEachProgramOnItsPageAndInTheIndex) {
    DiskWriter w(DiskWriter::Kind::D64, "SITE");
    w.AddFile("HELLO", kHello);
    w.AddFile("CODE", kMachineCode);
    const Media m = MakeMedia("site.d64", w.bytes());
    Options o;
    o.withProgram = true;
    std::vector<SitePage> files;
    // The callback receives the page first, then the program, then the text, and the positions
    // checked below rely on that order. CODE adds nothing to it.
    const Site beside = BuildSite(m, o, {}, [&files](const SitePage& p) { files.push_back(p); });
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].fileName, "HELLO.html");
    EXPECT_EQ(files[1].fileName, "HELLO.prg");
    // The file handed out is the program unchanged, with its load address.
    EXPECT_EQ(files[1].text, std::string(kHello.begin(), kHello.end()));
    EXPECT_EQ(files[2].fileName, "HELLO.txt");
    EXPECT_EQ(files[2].text, "10 print\"hi\"\n20 goto10\n");
    // Names the page alone; the .prg and .txt reach the callback but are not counted as pages.
    EXPECT_EQ(beside.pageFiles, std::vector<std::string>{"HELLO.html"});
    EXPECT_NE(files[0].text.find("<a href=\"HELLO.prg\">HELLO.prg</a>"), std::string::npos);
    EXPECT_NE(beside.indexText.find("<a href=\"HELLO.prg\" title=\"HELLO.prg\">"), std::string::npos);
    EXPECT_NE(beside.indexText.find("<a href=\"HELLO.txt\" title=\"HELLO.txt\">"), std::string::npos);
    EXPECT_EQ(beside.indexText.find("CODE.prg"), std::string::npos);

    // Single-file pages carry both inside, and so does the index; no file is handed out beside them.
    o.singleFile = true;
    // The callback appends, so the files of the first build have to go before the count is checked
    // again.
    files.clear();
    const Site inside = BuildSite(m, o, {}, [&files](const SitePage& p) { files.push_back(p); });
    ASSERT_EQ(files.size(), 1u);
    // The expected link is built from the whole of kHello with its load address, so finding it
    // shows that the download equals the file. The index uses the same link followed by a title,
    // which is checked by adding it to this string.
    const std::string prgUri = "href=\"data:application/octet-stream;base64," +
                               Base64(std::span<const std::uint8_t>(kHello.data(), kHello.size())) +
                               "\" download=\"HELLO.prg\"";
    EXPECT_NE(files[0].text.find(prgUri), std::string::npos);
    EXPECT_NE(inside.indexText.find(prgUri + " title=\"HELLO.prg\""), std::string::npos);

    // Without the option the index is as before.
    o.withProgram = false;
    // Looks for ".prg" anywhere in the index, which covers links, titles and embedded downloads at
    // once, even though singleFile is still on.
    EXPECT_EQ(BuildSite(m, o, {}, [](const SitePage&) {}).indexText.find(".prg"), std::string::npos);
}

}  // namespace
