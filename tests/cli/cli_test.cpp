// The real listavo-cli executable, run as users run it.
#include <gtest/gtest.h>

#include "convert/outputs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "image/paths.h"
#include "embedded_assets.h"
#include "page/html_page.h"
#include "page/page_file.h"
#include "cli_run.h"
#include "shell.h"
#include "temp_dir.h"
#include "test_programs.h"

namespace {

namespace fs = std::filesystem;
using clitest::CliRun;
using testprg::Hex;

using testprg::Slurp;
using listavo::PathFromUtf8;
using listavo::Utf8FromPath;

// Writes small programs into a folder of the test's own, runs the real converter on them and
// checks exit status, both output streams and the files produced. Prg() saves the input, and Cli()
// runs in that folder, so arguments and messages use bare file names. Input must therefore be
// saved before the run that reads it, and a test making several runs shares one folder among them,
// where earlier results stay. Across the tests, 0 means success, 1 that an input or target was
// refused, and 2 that the command line was wrong.
class CliTest : public testprg::TempDirTest {
protected:

    // The temporary stream closes at the end of its statement, so the file is complete before a
    // run opens it. Binary mode keeps the bytes as given on Windows too.
    fs::path Prg(const std::string& name, const testprg::Bytes& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }

    // The text is handed to the shell unchanged; names that need quotes must bring them along. The
    // returned streams are copies, so a later run does not alter an earlier result.
    CliRun Cli(const std::string& args) { return clitest::RunCli(dir_, args); }
};

// Two lines, 10 PRINT "HI" and 20 GOTO 10: 99 and 89 are the keyword tokens, the other bytes plain
// characters. No blank is stored after either keyword, which is why some outputs show one and
// others do not.
const testprg::Bytes kHello = testprg::Program({{10, Hex("99 22 48 49 22")}, {20, Hex("89 31 30")}});

TEST_F(CliTest, ConvertsBesideTheInputWithFontAndDefaults) {
    Prg("my.game.prg", kHello);
    const CliRun r = Cli("my.game.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    // Just the last extension is replaced: my.game.prg gives my.game.html and the title my.game.
    const std::string page = Slurp(dir_ / "my.game.html");
    EXPECT_NE(page.find("<title>my.game</title>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"#L10\" class=\"goto\">10</a>"), std::string::npos) << "links on by default";
    EXPECT_NE(page.find("font-size: 16px;"), std::string::npos) << "double size by default";
    EXPECT_TRUE(fs::exists(dir_ / std::string(listavo::kWebFontFileName)));
}

TEST_F(CliTest, PageToStandardOutputEqualsTheLibrarysPage) {
    Prg("a.prg", kHello);
    // Turns the defaults around, so the page checked here differs from the one in the test above
    // in case, size and spacing.
    const CliRun r = Cli("--no-links --lower-case --no-double-size --line-spacing --no-copy-font -o - a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<pre><span class=\"linenum\">10</span>&nbsp;<span class=\"keyword\">print</span>"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("line-height: 9px;"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / std::string(listavo::kWebFontFileName)));
    // </html> is 7 characters and the line end 2, hence the 9; nothing may follow the page on the
    // stream.
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "</html>\r\n");
}

TEST_F(CliTest, SingleFilePageCarriesTheFontAndCopiesNone) {
    Prg("a.prg", kHello);
    // Built from the font embedded in the program, so the comparison covers its whole encoded data
    // and not just the start of the URL.
    const std::string dataSource =
        "    src:\r\n      url(\"data:font/woff;base64," + listavo::Base64(listavo::assets::WebFont()) + "\")";
    const fs::path font = dir_ / std::string(listavo::kWebFontFileName);

    CliRun r = Cli("--single-file a.prg");  // font copying is on by default
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Slurp(dir_ / "a.html").find(dataSource), std::string::npos);
    // Has to be checked before the next run, which does copy the font into the same folder.
    EXPECT_FALSE(fs::exists(font));

    r = Cli("--single-file --no-single-file a.prg");  // the last word counts
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "a.html").find("data:"), std::string::npos);
    EXPECT_TRUE(fs::exists(font));
}

TEST_F(CliTest, ListingIsPlainUtf8Text) {
    Prg("a.prg", testprg::Program({{10, Hex("99 22 12 41 22")}, {20, Hex("89 31 30")}}));
    const CliRun r = Cli("--listing --no-indented a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    // The literal is split before A because a hex escape takes in as many hex digits as follow,
    // and A is one. The blank after GOTO comes from the listing, not from the stored bytes.
    EXPECT_EQ(r.out, "10 PRINT \"\xEE\xBA\x92" "A\"\n20 GOTO 10\n");
}

TEST_F(CliTest, ListingTextTakesTheMachinesLettersAndStandardCharacters) {
    struct Case {
        std::uint16_t load;
        const char* flags;
        std::string out;
    };
    // The keyword too is drawn in the C64's letters.
    const std::string c64Print = "\xEE\xB4\x90\xEE\xB4\x92\xEE\xB4\x89\xEE\xB4\x8E\xEE\xB4\x94";
    // The load address picks the machine: $1001 the Plus/4, $0801 the C64. The flags then decide
    // between glyphs of our font and text any font can show.
    const Case cases[] = {
        // Reverse on names itself, as no common font draws its private glyph;
        // the horizontal line becomes U+2500.
        {0x1001, "--unicode", "10 PRINT \"{rvon}A\xE2\x94\x80\"\n"},
        {0x1001, "--lower-case", "10 print \"\xEE\xBE\x92" "a\xEE\xBD\x80\"\n"},
        // A C64's lower-case a is its own glyph, not the Plus/4's.
        {0x0801, "--lower-case", "10 " + c64Print + " \"\xEE\xB6\x92\xEE\xB4\x81\xEE\xB5\x80\"\n"},
        // Text for elsewhere: plain letters, as only our font draws the C64's own.
        {0x0801, "--lower-case --unicode", "10 print \"{rvon}a\xE2\x94\x80\"\n"},
    };
    for (const Case& c : cases) {
        // Each round overwrites a.prg with the same line, so differences in the output come from
        // the load address and the flags alone.
        Prg("a.prg", testprg::Program({{10, Hex("99 22 12 41 60 22")}}, c.load));
        const CliRun r = Cli(std::string("--listing --no-indented ") + c.flags + " a.prg");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.flags << " at $" << std::hex << c.load;
    }
}

TEST_F(CliTest, RefusalsNameThePathAndTheExactMessage) {
    Prg("good.prg", kHello);
    // Three ways to be wrong after the load address 01 10: one byte is too short for a link; 00 00
    // is the end mark with no line before it; 01 00 is a link that is not zero, with no line
    // behind it.
    Prg("short.prg", Hex("01 10 00"));
    Prg("empty.prg", Hex("01 10 00 00"));
    Prg("bad.prg", Hex("01 10 01 00"));
    // Messages follow the order of the arguments. One refused input sets the status to 1 but does
    // not stop the others.
    const CliRun r = Cli("good.prg short.prg empty.prg bad.prg missing.prg -o out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "short.prg: Too short file to be a valid BASIC program.\n"
              "empty.prg: Empty program.\n"
              "bad.prg: Not a valid BASIC program.\n"
              "missing.prg: Cannot find file missing.prg\n");
    EXPECT_TRUE(fs::exists(dir_ / "out" / "good.html")) << "the good one is still converted";
    EXPECT_FALSE(fs::exists(dir_ / "out" / "bad.html"));
}

TEST_F(CliTest, NonAsciiFileNamesReachTheFilesAndThePage) {
    const std::string name = "Gr\xC3\xBC\xC3\x9F" "e-\xCE\xA9";  // Grüße-Ω
    // Prg() is not used here, as it would build the path from a narrow string, which Windows reads
    // in its own code page and not as UTF-8.
    std::ofstream(PathFromUtf8(Utf8FromPath(dir_) + "/" + name + ".prg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(kHello.data()), static_cast<std::streamsize>(kHello.size()));

    CliRun r = Cli("\"" + name + ".prg\"");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = Slurp(PathFromUtf8(Utf8FromPath(dir_) + "/" + name + ".html"));
    EXPECT_NE(page.find("<title>" + name + "</title>"), std::string::npos);

    const std::string folder = "Seiten-\xC3\xA4";  // Seiten-ä
    fs::create_directory(PathFromUtf8(Utf8FromPath(dir_) + "/" + folder));
    // The folder exists already, so it is recognised as one without a trailing slash.
    r = Cli("-o \"" + folder + "\" \"" + name + ".prg\"");
    ASSERT_EQ(r.status, 0) << r.err;
    // The same program must give the same page wherever it is written.
    EXPECT_EQ(Slurp(PathFromUtf8(Utf8FromPath(dir_) + "/" + folder + "/" + name + ".html")), page);

    r = Cli("\"" + name + "-missing.prg\"");
    EXPECT_EQ(r.err, name + "-missing.prg: Cannot find file " + name + "-missing.prg\n") << "messages keep the bytes";
}

// Every way the command line replaces files holds them back for one flush at
// the end of the run: each must still reach its file, leaving no temporary.
TEST_F(CliTest, ReplacedFilesAllTakeTheirPlacesByTheEndOfTheRun) {
    Prg("a.prg", kHello);
    Prg("b.prg", kHello);
    std::ofstream(dir_ / "t.txt") << "10 print \"hi\"\n";
    // One case for each kind of replacing run: pages into a folder, text into a folder, and a
    // program made from text.
    const struct {
        std::string args;
        std::vector<std::string> outputs;
    } cases[] = {
        {"-o out a.prg b.prg", {"out/a.html", "out/b.html"}},
        {"--text -o txt/ a.prg b.prg", {"txt/a.txt", "txt/b.txt"}},
        {"--tokenize t.txt", {"t.prg"}},
    };
    for (const auto& c : cases) {
        for (const std::string& o : c.outputs) {
            // The targets must exist before the run, or it would create files rather than replace
            // them.
            fs::create_directories((dir_ / o).parent_path());
            std::ofstream(dir_ / o) << "stale";
        }
        const CliRun r = Cli(c.args);
        ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
        for (const std::string& o : c.outputs) EXPECT_NE(Slurp(dir_ / o), "stale") << c.args << ": " << o;
        // Searches the whole test folder, since a temporary could be left beside any of the
        // outputs.
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            EXPECT_FALSE(e.path().filename().string().starts_with(".listavo-")) << c.args << ": " << e.path();
        }
    }
}

TEST_F(CliTest, UnwritableTargetFails) {
    Prg("a.prg", kHello);
    // Without a trailing slash the value names a file, and the folders leading to it are not made;
    // compare the next test.
    const CliRun r = Cli("-o no/such/dir/a.html a.prg");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.prg: Couldn't create file no/such/dir/a.html: No such file or directory\n");
}

TEST_F(CliTest, TrailingSlashNamesAFolderMadeForOneProgram) {
    Prg("a.prg", kHello);
    // The second value needs two levels made at once. The page keeps the program's name, and the
    // font goes into the new folder with it.
    for (const char* output : {"new/", "deeper/still/"}) {
        const CliRun r = Cli(std::string("-o ") + output + " a.prg");
        ASSERT_EQ(r.status, 0) << output << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir_ / output / "a.html")) << output;
        EXPECT_TRUE(fs::exists(dir_ / output / std::string(listavo::kWebFontFileName))) << output;
    }
    const CliRun text = Cli("--text -o texts/ a.prg");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(fs::exists(dir_ / "texts" / "a.txt"));

    // An ordinary file stands where a parent folder is needed. Only the start of the message is
    // compared, up to where the reason begins.
    std::ofstream(dir_ / "file") << "x";
    const CliRun blocked = Cli("-o file/sub/ a.prg");
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(blocked.err.starts_with("listavo-cli: cannot create directory file/sub/: ")) << blocked.err;
}

TEST_F(CliTest, WildcardsConvertEveryMatchingProgram) {
    // sh expands them; on Windows the converter does, as the shell leaves them.
    Prg("one.prg", kHello);
    Prg("two.prg", kHello);
    const CliRun r = Cli("--no-copy-font *.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "one.html"));
    EXPECT_TRUE(fs::exists(dir_ / "two.html"));
}

TEST_F(CliTest, PageToADeviceCopiesNoFont) {
#ifdef _WIN32
    // CON too, by hand: a console needs a terminal, which a test run has not.
    const std::string devices[] = {"NUL", "nul.html"};
    const fs::path fontFolder = dir_;
#else
    const std::string devices[] = {"/dev/null"};
    // The folder part of /dev/null is /dev, which is where a font copied beside the page would
    // land.
    const fs::path fontFolder = "/dev";
#endif
    Prg("a.prg", kHello);
    for (const std::string& device : devices) {
        const CliRun r = Cli("-o " + device + " a.prg");
        EXPECT_EQ(r.status, 0) << device << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(fontFolder / std::string(listavo::kWebFontFileName)));
    // The device takes the place of the default output; no page may appear beside the program as
    // well.
    EXPECT_FALSE(fs::exists(dir_ / "a.html"));
}

#ifdef _WIN32
TEST_F(CliTest, APageHeldOpenElsewhereIsRefusedWithWindowsReason) {
    Prg("a.prg", kHello);
    std::ofstream(dir_ / "a.html") << "old";
    // As an editor or viewer holds a file: no sharing at all.
    const HANDLE held = CreateFileW((dir_ / "a.html").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without the handle the file would not be locked, and the run below would prove nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const CliRun r = Cli("--no-copy-font a.prg");
    // Must come before the Slurp below: the handle shares nothing, so the test could not read the
    // file either.
    CloseHandle(held);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("a.prg: Couldn't create file a.html: ")) << r.err;
    // The reason must be the specific one from Windows, not the general C text for an I/O error.
    EXPECT_EQ(r.err.find("Input/output error"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(dir_ / "a.html"), "old");
}
#endif

TEST_F(CliTest, HelpFitsEightyColumns) {
    const CliRun help = Cli("--help");
    ASSERT_EQ(help.status, 0);
    std::istringstream lines(help.out);
    // Lines may have 79 characters at most, which leaves the last of the 80 columns free.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
    // Every page option is still there with its off form.
    for (const char* option : {"--[no-]links", "--[no-]syntax-highlighting", "--[no-]single-file"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST_F(CliTest, SnippetIsWrittenBesideThePageWithItsFont) {
    Prg("a.prg", kHello);
    CliRun r = Cli("--snippet a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string snippet = Slurp(dir_ / "a.snippet.html");
    // rfind from position 0 can match at the very start only, so this demands that nothing
    // precedes the div.
    EXPECT_EQ(snippet.rfind("<div class=\"listavo-snippet\">\r\n", 0), 0u);
    EXPECT_NE(snippet.find("<a href=\"#lv-a-L10\" class=\"goto\">10</a>"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "a.html"));
    EXPECT_TRUE(fs::exists(dir_ / std::string(listavo::kWebFontFileName)));

    // Two outputs in one command contradict each other, which is a usage error.
    r = Cli("--snippet --listing a.prg");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("choose one of"), std::string::npos);
}

TEST_F(CliTest, PicturesAreWrittenBesideTheProgramWithoutAFont) {
    Prg("a.prg", kHello);
    CliRun r = Cli("--png a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = Slurp(dir_ / "a.png");
    // The 8-byte signature is followed by the first chunk's length and type, 4 bytes each, so
    // width and height lie at 16 to 23. Shorter output would make the checks below meaningless.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Width 40 columns × 8 pixels × 2 = 640 = $0280, height 2 rows × 8 × 2 = 32 = $20. The
    // explicit length 8 is needed because the literal contains zero bytes.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\0\x20", 8)) << "40 columns, 2 rows at scale 2";
    EXPECT_FALSE(fs::exists(dir_ / std::string(listavo::kWebFontFileName)));

    r = Cli("--svg --scale 3 --no-line-break -o - a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    // 13 × 8 × 3 = 312 wide and 2 × 8 × 3 = 48 high. Without line breaks the longest line sets the
    // width, not the 40-column screen.
    EXPECT_NE(r.out.find("width=\"312\" height=\"48\""), std::string::npos) << "13 columns at scale 3: 10 PRINT \"HI\"";

    // In turn: a scale out of range, a scale without a picture, two outputs at once, and a scale
    // whose value is missing, so that a.prg stands in its place.
    for (const char* bad : {"--png --scale 9 a.prg", "--scale 2 a.prg", "--png --svg a.prg", "--svg --scale a.prg"}) {
        r = Cli(bad);
        EXPECT_EQ(r.status, 2) << bad;
    }
}

TEST_F(CliTest, OfferedProgramAndItsTextGoBesideThePage) {
    Prg("a.prg", kHello);
    CliRun r = Cli("--with-program a.prg");  // beside the program: the program stays as it is
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Slurp(dir_ / "a.html").find("<a href=\"a.prg\">a.prg</a>"), std::string::npos);
    // This text keeps the stored spacing, with no blank after a keyword, unlike the listing.
    EXPECT_EQ(Slurp(dir_ / "a.txt"), "10 print\"hi\"\n20 goto10\n");
    // Here the offered copy and the input are the same file, which must come through the run
    // unchanged.
    EXPECT_EQ(Slurp(dir_ / "a.prg"), std::string(kHello.begin(), kHello.end()));

    fs::create_directory(dir_ / "site");
    fs::create_directory(dir_ / "one");
    // The page has a name of its own, but the files offered with it keep the program's: a.prg and
    // a.txt.
    r = Cli("--with-program -o site/page.html a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "site" / "a.prg"), std::string(kHello.begin(), kHello.end()));
    EXPECT_TRUE(fs::exists(dir_ / "site" / "a.txt"));

    r = Cli("--with-program --single-file -o one/page.html a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::directory_iterator(dir_ / "one")->path().filename(), "page.html") << "nothing beside it";
    // The text travels inside the page, and the download attribute gives it the name it is saved
    // under.
    EXPECT_NE(Slurp(dir_ / "one" / "page.html").find("download=\"a.txt\""), std::string::npos);
}

TEST_F(CliTest, ForumAndMarkdownListingsArePrintedOrWritten) {
    Prg("a.prg", testprg::Program({{10, Hex("99 22 12 41 22")}}));
    // Without -o the forum text goes to standard output. Reverse on is written as {rvon}, since
    // the reader of a post cannot be expected to have our font.
    CliRun r = Cli("--bbcode --no-indented a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[color=#008000]10[/color] [color=#0000ff]PRINT[/color] [color=#800000]\"{rvon}A\"[/color]\n");
    r = Cli("--markdown --no-indented -o a.md a.prg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(dir_ / "a.md"), "```\n10 PRINT \"{rvon}A\"\n```\n");
    EXPECT_FALSE(fs::exists(dir_ / std::string(listavo::kWebFontFileName))) << "plain text needs no font";
    // Every output has its flag and line in the help.
    const CliRun help = Cli("--help");
    // Goes through the program's own table, so a new output without a help line fails here. The
    // blanks around the flag stop a shorter flag from matching the start of a longer one.
    for (const listavo::OutputRow& row : listavo::kOutputTable)
        EXPECT_NE(help.out.find("  --" + std::string(row.flag) + " "), std::string::npos) << row.flag;
}

TEST_F(CliTest, UsageErrorsAndInformation) {
    // No input, an unknown option and an option without its value are all usage errors; they are
    // reported as 2 although a.prg does not even exist here.
    EXPECT_EQ(Cli("").status, 2);
    EXPECT_EQ(Cli("--frobnicate a.prg").status, 2);
    EXPECT_EQ(Cli("a.prg -o").status, 2);
    const CliRun help = Cli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--[no-]syntax-highlighting"), std::string::npos);
    const CliRun version = Cli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("2.02"), std::string::npos);
}

}  // namespace
