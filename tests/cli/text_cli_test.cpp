// listavo-cli --text and --tokenize, run as users run them.
#include <gtest/gtest.h>

#include <cctype>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli_run.h"
#include "temp_dir.h"
#include "test_programs.h"

namespace {

namespace fs = std::filesystem;
using clitest::CliRun;
using testprg::Bytes;
using testprg::Hex;
using testprg::Slurp;

class TextCliTest : public testprg::TempDirTest {
protected:
    // Binary mode keeps \r, \n and zero bytes as given on every platform. The temporary stream
    // closes at the end of the statement, so the file is complete before the converter runs.
    void Put(const std::string& name, std::string_view bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Put(const std::string& name, const Bytes& bytes) {
        Put(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    Bytes Read(const std::string& name) {
        const std::string s = Slurp(dir_ / name);
        return {s.begin(), s.end()};
    }
    // Runs in the test's directory, so the arguments can name files made by Put without a path.
    // The shell splits the string, which is why a $ in it may need quotes.
    CliRun Cli(const std::string& args) { return clitest::RunCli(dir_, args); }
};

const Bytes kGame = testprg::Program({{10, Hex("99 22 93 48 49 22")}, {20, Hex("54 4f b2 31 3a 89 31 30")}});
const char kGameText[] = "10 print\"{clr}hi\"\n20 {$54}o=1:goto10\n";

TEST_F(TextCliTest, TextOutAndBackGivesTheSameBytes) {
    Put("game.prg", kGame);
    const CliRun printed = Cli("--text game.prg");
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, kGameText);

    ASSERT_EQ(Cli("--text -o listing.txt game.prg").status, 0);
    EXPECT_EQ(Slurp(dir_ / "listing.txt"), kGameText);
    // Without -o the result takes the input's name with the ending .prg, so listing.txt becomes
    // listing.prg and game.prg stays as it was.
    const CliRun back = Cli("--tokenize listing.txt");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Read("listing.prg"), kGame);
}

// --checksum ends each line of --text and --listing with the line's checksum,
// which --tokenize passes over; an unknown kind is a usage error naming the kinds.
TEST_F(TextCliTest, ChecksumsEndTheLinesAndTheTextStillComesBack) {
    Put("game.prg", kGame);
    const CliRun printed = Cli("--text --checksum 64er-v1 -o listing.txt game.prg");
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(Slurp(dir_ / "listing.txt"), "10 print\"{clr}hi\"\t<011>\n20 {$54}o=1:goto10\t<190>\n");
    // No --checksum here: the tokenizer must pass over the tab and the <...> by itself, or they
    // would end up in the program's bytes.
    const CliRun back = Cli("--tokenize listing.txt");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(Read("listing.prg"), kGame);
    // The kind may follow after a blank or an equals sign; this run covers the second spelling.
    const CliRun listing = Cli("--listing --checksum=dossier game.prg");
    ASSERT_EQ(listing.status, 0) << listing.err;
    EXPECT_NE(listing.out.find("\t<"), std::string::npos) << listing.out;
    const CliRun bad = Cli("--checksum crc game.prg");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("choose one of off, 64er-v1, 64er-v3, dossier, f64"), std::string::npos) << bad.err;
}

TEST_F(TextCliTest, LoadAddressAndStandardOutput) {
    Put("a.txt", std::string("10 end\n"));
#ifdef _WIN32
    // All four spellings in the loop below mean 16385, which is $4001.
    const char* dollar = "$4001";  // cmd.exe keeps it as it is and would keep quotes
#else
    // Unquoted, sh would replace $4 with an empty parameter and pass on only 001.
    const char* dollar = "'$4001'";
#endif
    for (const char* address : {"16385", dollar, "0x4001", "0X4001"}) {
        const CliRun r = Cli(std::string("--tokenize --load-address ") + address + " -o - a.txt");
        ASSERT_EQ(r.status, 0) << address << r.err;
        // The load address comes first (01 40), then the link to the byte after the line ($4007),
        // line number 10, the END token $80, the line's closing zero and the two zeros that end
        // the program.
        EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), Hex("01 40 07 40 0a 00 80 00 00 00")) << address;
    }
    // With -o - the result goes to standard output alone, so no file of the default name may
    // appear.
    EXPECT_FALSE(fs::exists(dir_ / "a.prg"));
}

TEST_F(TextCliTest, SeveralFilesGoIntoTheOutputDirectory) {
    Put("one.txt", std::string("10 end\n"));
    Put("two.bas", std::string("10 stop\n"));
    // With more than one input, -o names a directory, which the run creates itself. Each result
    // keeps its input's name with the new ending, whether that input was .txt or .bas.
    const CliRun r = Cli("--tokenize -o out one.txt two.bas");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("out/one.prg"), Hex("01 10 07 10 0a 00 80 00 00 00"));
    EXPECT_EQ(Read("out/two.prg"), Hex("01 10 07 10 0a 00 90 00 00 00"));
    ASSERT_EQ(Cli("--text -o texts out/one.prg out/two.prg").status, 0);
    EXPECT_EQ(Slurp(dir_ / "texts/two.txt"), "10 stop\n");
}

TEST_F(TextCliTest, RefusedTextWritesNothingAndNamesFileAndLine) {
    Put("bad.txt", std::string("10 print\n20 print \"{nope}\"\n"));
    Put("good.txt", std::string("10 end\n"));
    Put("game.prg", kGame);
    const CliRun r = Cli("--tokenize bad.txt good.txt game.prg");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.txt: Line 2 (BASIC line 20): unknown mnemonic {nope}\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("game.prg: This is not a text listing"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "bad.prg"));
    EXPECT_TRUE(fs::exists(dir_ / "good.prg"));
    EXPECT_EQ(Read("game.prg"), kGame);

    // A text named .prg would be replaced by its own result.
    Put("typed.prg", std::string("10 end\n"));
    // The default result of typed.prg would be typed.prg again, so the run must refuse before it
    // opens anything for writing.
    const CliRun self = Cli("--tokenize typed.prg");
    EXPECT_EQ(self.status, 1);
    EXPECT_NE(self.err.find("typed.prg: would be overwritten by its own result"), std::string::npos) << self.err;
    EXPECT_EQ(Slurp(dir_ / "typed.prg"), "10 end\n");

    // These three bytes follow the end marker of kGame. They cannot be shown as BASIC, so the text
    // is the same as without them, and the warning goes to standard error, where it does not mix
    // with the listing.
    Bytes withCode = kGame;
    withCode.insert(withCode.end(), {0xA9, 0x00, 0x60});
    Put("code.prg", withCode);
    const CliRun code = Cli("--text code.prg");
    EXPECT_EQ(code.status, 0);
    EXPECT_EQ(code.out, kGameText);
    EXPECT_EQ(code.err, "code.prg: warning: the 3 bytes after the program's end (machine code?) are not in the text\n");

    const CliRun missing = Cli("--text nothere.prg");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nothere.prg: Cannot find file nothere.prg"), std::string::npos) << missing.err;
}

TEST_F(TextCliTest, TheFormOfTheTextIsGuessedOrForced) {
    Put("caps.txt", std::string_view("10 PRINT \"HI\"\r"));
    const Bytes inCapitals = testprg::Program({{10, Hex("99 20 22 48 49 22")}});
    // All letters are capitals, so the text is taken as the upper-case form: HI becomes $48 $49,
    // the same codes that "hi" gives in kGame. The lone \r counts as a line end.
    const CliRun guessed = Cli("--tokenize caps.txt");
    EXPECT_EQ(guessed.status, 0) << guessed.err;
    EXPECT_EQ(guessed.err, "");
    EXPECT_EQ(Read("caps.prg"), inCapitals);

    // Forcing the other form is obeyed with a warning, not refused, and the capitals then give
    // other bytes. The separate -o name keeps caps.prg from being replaced.
    const CliRun forced = Cli("--tokenize --lower-case -o lower.prg caps.txt");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("caps.txt: warning:"), std::string::npos) << forced.err;
    EXPECT_NE(Read("lower.prg"), inCapitals);

    Put("lower.txt", std::string_view("10 print \"HI\"\n"));
    const CliRun upper = Cli("--tokenize --upper-case -o upper.prg lower.txt");
    EXPECT_EQ(upper.status, 0) << upper.err;
    EXPECT_NE(upper.err.find("lower.txt: warning:"), std::string::npos) << upper.err;
    // The form matters only to --tokenize; without it the flag is a usage error, status 2.
    EXPECT_EQ(Cli("--upper-case caps.txt").status, 2);
}

TEST_F(TextCliTest, InputsThatAreNoProgramFileSayWhy) {
    // 174848 bytes are 683 sectors of 256, the size of a 35-track D64 image.
    Put("disk.d64", Bytes(174848, 0));
    const CliRun image = Cli("--text disk.d64");
    EXPECT_EQ(image.status, 1);
    EXPECT_NE(image.err.find("--text takes one program"), std::string::npos) << image.err;
    EXPECT_NE(image.err.find("--select"), std::string::npos) << image.err;
#ifndef _WIN32
    // Opening a pipe for reading waits until something opens it for writing, and nothing does
    // here. The converter has to look at the file's type first, or this test would hang.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
    const CliRun fifo = Cli("--tokenize pipe.txt");
    EXPECT_EQ(fifo.status, 1);
    EXPECT_NE(fifo.err.find("pipe.txt is a pipe or device, not a file"), std::string::npos) << fifo.err;
#endif
}

TEST_F(TextCliTest, LineNumbersNoEditorStoresAreWarnedAboutOrStrictlyRefused) {
    Put("late.txt", std::string("10 print\n10 end\n64000 end\n"));
    // Without --strict both odd lines are kept, each with its own warning, and the program is
    // written.
    const CliRun loose = Cli("--tokenize late.txt");
    EXPECT_EQ(loose.status, 0) << loose.err;
    EXPECT_EQ(loose.err,
              "late.txt: warning: Line 2 (BASIC line 10): the same line number as the line before, which the "
              "machine's editor replaces (--strict refuses it)\n"
              "late.txt: warning: Line 3 (BASIC line 64000): line number above 63999, which the machine's editor "
              "never stores (--strict refuses it)\n");
    EXPECT_TRUE(fs::exists(dir_ / "late.prg"));
    // Removed so that the check after the strict run proves that run wrote nothing.
    fs::remove(dir_ / "late.prg");

    const CliRun strict = Cli("--tokenize --strict late.txt");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err,
              "late.txt: Line 2 (BASIC line 10): the same line number as the line before, which the machine's "
              "editor replaces\n");
    EXPECT_FALSE(fs::exists(dir_ / "late.prg"));

    EXPECT_EQ(Cli("--strict late.txt").status, 2);
}

TEST_F(TextCliTest, UsageErrors) {
    Put("a.txt", std::string("10 end\n"));
    // The file exists, so only the arguments can be at fault. 65536 is one more than 16 bits hold,
    // and $g is no hex number; it is quoted so that sh does not expand it.
    for (const char* args : {"--tokenize --load-address 65536 a.txt", "--tokenize --load-address '$g' a.txt",
                             "--tokenize --load-address", "--load-address 4097 a.txt", "--text --tokenize a.txt",
                             "--c64-colours a.txt", "--tokenize"}) {
        const CliRun r = Cli(args);
        // Status 2 is for a command line that makes no sense; 1 is for a file that could not be
        // converted.
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Try 'listavo-cli --help'"), std::string::npos) << args << r.err;
    }
}

// The machine decides the keywords, colour names and load address of texts,
// and the memory a program must fit.
TEST_F(TextCliTest, EachMachinesBasic) {
    // 10 DOPEN"X":PRINT"{lgrn}" as a C128 program; $FE $0D is DOPEN there.
    const Bytes c128 = testprg::Program({{10, Hex("FE 0D 22 58 22 3A 99 22 99 22")}}, 0x1C01);
    Put("c128.prg", c128);
    // No --machine is given: the keyword and the colour name must come from recognising the
    // program as a C128's.
    const CliRun text = Cli("--text c128.prg");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "10 dopen\"x\":print\"{lgrn}\"\n");
    Put("c128.txt", text.out);
    ASSERT_EQ(Cli("--tokenize --machine c128 c128.txt").status, 0);
    EXPECT_EQ(Read("c128.prg"), c128);  // at the C128's address, with its colour names
    // The load address alone is enough to choose the C128's keywords and colour names; otherwise
    // the bytes would differ.
    ASSERT_EQ(Cli("--tokenize --load-address 0x1c01 -o again.prg c128.txt").status, 0);
    EXPECT_EQ(Read("again.prg"), c128);
    // As a Plus/4's, the same bytes are no keyword.
    EXPECT_EQ(Cli("--text --machine plus4 c128.prg").out, "10 {$fe}{$0d}\"x\":print\"{lblu}\"\n");

    Bytes big = testprg::Program({{10, Hex("80")}}, 0x0801);
    // The size includes the two address bytes, so 39998 bytes lie from $0801 (2049) up to 42046,
    // beyond 40959, where the C64's BASIC memory ends. The C128 has room for them.
    big.resize(40000, 0);
    Put("big.prg", big);
    const CliRun refused = Cli("--listing big.prg");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "big.prg: This program would be too large for a C64!\n");
    EXPECT_EQ(Cli("--listing --machine c128 big.prg").status, 0);

    const CliRun unknown = Cli("--machine c16 big.prg");
    EXPECT_EQ(unknown.status, 2);
    // The message is compared with its full list of choices, so a machine added to the converter
    // has to be added here too.
    EXPECT_NE(unknown.err.find("unknown machine 'c16'; choose one of auto, plus4, c64, simons, c128, vic20, pet, "
                               "cbm2, c65, mega65, or a BASIC version with --dialect"),
              std::string::npos);
}

// Automatic says why when it finds another machine than the load address
// names; the load address alone goes without a word.
TEST_F(TextCliTest, SaysWhyAProgramIsAnotherMachineThanItsAddressNames) {
    // 10 POKE 36879,8 at $1001, where the Plus/4's programs start too.
    Put("moved.prg", testprg::Program({{10, Hex("97 20 33 36 38 37 39 2C 38")}}, 0x1001));
    // Both kinds must give the same note on standard error.
    for (const char* kind : {"--text", "--listing --no-indented"}) {
        const CliRun r = Cli(std::string(kind) + " moved.prg");
        ASSERT_EQ(r.status, 0) << r.err;
        std::string listed = r.out;
        // The two kinds may differ in letter case, so the output is folded before comparing. The
        // cast matters because toupper is undefined for negative char values.
        for (char& c : listed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(listed.substr(0, 13), "10 POKE 36879") << kind;
        EXPECT_EQ(r.err, "moved.prg: Found: VIC-20, BASIC 2.0 (pokes the VIC chip)\n") << kind;
        // A machine named by the user needs no explanation, so the note must be gone.
        EXPECT_EQ(Cli(std::string(kind) + " --machine vic20 moved.prg").err, "") << kind;
    }
    Put("plain.prg", testprg::Program({{10, Hex("99")}}, 0x0801));
    EXPECT_EQ(Cli("--text plain.prg").err, "");
}

}  // namespace
