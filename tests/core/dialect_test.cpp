// Each machine's BASIC: listing, line-number targets, text form both ways,
// machine detection and memory limits. Token vectors are checked against an
// independent lister when one is built (LISTAVO_PETCAT), and skip without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "chain/line_chain.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "listing_notation.h"
#include "machine/machine.h"
#include "temp_dir.h"
#include "test_programs.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace {

using namespace listavo;
using testprg::Bytes;
using testprg::Hex;
namespace fs = std::filesystem;

constexpr Dialect kDialects[] = {Dialect::Basic2, Dialect::Basic35, Dialect::Basic4, Dialect::Basic7,
                                 Dialect::Simons};

std::unique_ptr<ProgramImage> Image(const Bytes& prg) {
    auto image = std::make_unique<ProgramImage>();
    FillFromBuffer(*image, prg);
    return image;
}

Listing List(const Bytes& prg, Dialect d, bool format = false) {
    const auto image = Image(prg);
    const ChainCheck chain = ChkPrg(*image);
    EXPECT_TRUE(chain.status.ok()) << chain.status.message().text;
    const ListingBuild b = ProcessPrg(*image, chain.numberWidth, {format, false, d});
    EXPECT_TRUE(b.status.ok());
    return b.listing;
}

TEST(Dialects, TwoByteTokensListAsTheirMachineListsThem) {
    struct Case {
        Dialect dialect;
        std::string bytes;
        std::string_view listed;  // notation of listing_notation.h, format off
    };
    const Case cases[] = {
        // C128: both prefixes, an unused second byte, a prefix at the line's end, and strings.
        {Dialect::Basic7, "FE 0D 22 41 22", "<1>10</> <3>DOPEN</><4>\"A\"</>"},
        {Dialect::Basic7, "58 B2 CE 02 28 31 29", "<1>10</> X<3>=</><3>POT</>(1)"},
        {Dialect::Basic7, "FE 20 CE", "<1>10</> [FE] [CE]"},  // the blank is the $20
        {Dialect::Basic7, "22 FE 02 22 FE 26", "<1>10</> <4>\"[FE][02]\"</><3>SLOW</>"},
        {Dialect::Basic7, "CF", "<1>10</> <3>JOY</>"},
        // BASIC 3.5 reads the same bytes as other keywords and characters.
        {Dialect::Basic35, "CE 02", "<1>10</> <3>RLUM</>[02]"},
        // PET: the disk commands; the Plus/4's keywords above them are characters.
        {Dialect::Basic4, "CC D5 DA DB", "<1>10</> <3>CONCAT</><3>DSAVE</><3>DIRECTORY</>[DB]"},
        {Dialect::Basic2, "CC CB A4", "<1>10</> [CC]<3>GO</><3>TO</>"},
        // Simons' BASIC: $64 then the command; a free second byte leaves both bytes be.
        {Dialect::Simons, "64 01 3A 64 34", "<1>10</> <3>HIRES</>:<3>END PROC</>"},
        {Dialect::Simons, "64 22 41 22", "<1>10</> d<4>\"A\"</>"},
        {Dialect::Simons, "8F 64 01", "<1>10</> <3>REM</><5>HIRES</>"},
    };
    for (const Case& c : cases) {
        const Listing l = List(testprg::Program({{10, Hex(c.bytes)}}), c.dialect);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(Show(l[0]), Show(L(c.listed))) << Keywords(c.dialect).name << ": " << c.bytes;
    }
}

TEST(Dialects, LineNumberTargetsFollowTheDialectsJumpingKeywords) {
    // 10 COLLISION 1,100 : TRAP 200 : GOTO 300
    const Bytes prg = testprg::Program({{10, Hex("FE 17 31 2C 31 30 30 3A D7 32 30 30 3A 89 33 30 30")}});
    // COLLISION's line number is its second argument.
    EXPECT_EQ(Show(List(prg, Dialect::Basic7)[0]),
              Show(L("<1>10</> <3>COLLISION</>1,<2>100</>:<3>TRAP</><2>200</>:<3>GOTO</><2>300</>")));
    // BASIC 2.0 has no TRAP: $D7 is a character there, and no target follows.
    EXPECT_EQ(Show(List(prg, Dialect::Basic2)[0]), Show(L("<1>10</> [FE][17]1,100:[D7]200:<3>GOTO</><2>300</>")));
    // Simons' RESET takes a line number.
    EXPECT_EQ(Show(List(testprg::Program({{10, Hex("64 30 35 30")}}), Dialect::Simons)[0]),
              Show(L("<1>10</> <3>RESET</><2>50</>")));
}

TEST(Dialects, FormatWithSpacesReadsTheDialectsBlanks) {
    // 10 BANK 15:X=A XOR B  (XOR is a function in BASIC 7.0: no blanks)
    const Bytes prg = testprg::Program({{10, Hex("FE 02 31 35 3A 58 B2 CE 08 28 41 2C 42 29")}});
    EXPECT_EQ(Show(List(prg, Dialect::Basic7, true)[0]),
              Show(L("<1>10</> <3>BANK</> 15:X<3>=</><3>XOR</>(A, B)")));
}

// Text and tokenizer per dialect: what typed text stores, and that the stored
// bytes come back from our own text.
TEST(Dialects, TextFormRoundTripsWithTrickyCases) {
    struct Case {
        Dialect dialect;
        std::string_view typed;  // one line
        std::string stored;      // the line's bytes
    };
    const Case cases[] = {
        // DOPEN is no DO followed by PEN; DO alone stays DO.
        {Dialect::Basic7, "10 dopen#1", "FE 0D 23 31"},
        {Dialect::Basic7, "10 do:loop", "EB 3A EC"},
        {Dialect::Basic7, "10 x=pot(1)", "58 B2 CE 02 28 31 29"},
        {Dialect::Basic7, "10 rlum", "52 4C 55 4D"},                 // no BASIC 7.0 keyword
        {Dialect::Basic7, "10 {$fe}{$20}", "FE 20"},                 // a free token stays two bytes
        {Dialect::Basic35, "10 dopen", "EB 50 45 4E"},               // DO, then letters
        {Dialect::Basic4, "10 dopen\"x\"", "CD 22 58 22"},
        {Dialect::Basic4, "10 rclr", "52 9C"},                       // R, then CLR
        {Dialect::Basic2, "10 graphic 1", "47 52 41 50 48 49 43 20 31"},
        {Dialect::Simons, "10 repeat", "64 20"},                     // its second byte is a blank
        {Dialect::Simons, "10 end proc:end", "64 34 3A 80"},
        {Dialect::Simons, "10 hi col 1", "64 0C 20 31"},
        {Dialect::Simons, "10 line 1:lin", "64 03 20 31 3A 64 59"},
        {Dialect::Simons, "10 print\"{$64}{$01}\"", "99 22 64 01 22"},  // inside a string: bytes
        {Dialect::Simons, "10 data hires", "83 20 48 49 52 45 53"},       // DATA items are not crunched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Keywords(c.dialect).name) + ": " + std::string(c.typed));
        const TokenizedText t = TokenizeText(c.typed, {.loadAddress = 0x0801, .dialect = c.dialect});
        ASSERT_TRUE(t.status.ok()) << t.status.message().text;
        const Bytes expected = testprg::Program({{10, Hex(c.stored)}}, 0x0801);
        EXPECT_EQ(t.bytes, expected);
        for (const LetterCase letters : {LetterCase::Lower, LetterCase::Upper}) {
            const auto image = Image(expected);
            const std::string text = ProgramText(*image, letters, c.dialect);
            const TokenizedText back = TokenizeText(text, {.loadAddress = 0x0801, .letters = letters, .dialect = c.dialect});
            EXPECT_EQ(back.bytes, expected) << text;
        }
    }
}

TEST(Dialects, EveryTokenComesBackFromItsText) {
    for (const Dialect d : kDialects) {
        const KeywordTable& k = Keywords(d);
        std::vector<testprg::Line> lines;
        unsigned number = 1;
        for (const TokenCode t : k.CrunchOrder()) {
            // Each token alone, and between letters that could run into it.
            Bytes one = t < 0x100 ? Bytes{static_cast<std::uint8_t>(t)}
                                  : Bytes{static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t & 0xFF)};
            lines.push_back({number++, one});
            Bytes between = {0x41};
            between.insert(between.end(), one.begin(), one.end());
            between.push_back(0x45);
            lines.push_back({number++, between});
        }
        const Bytes prg = testprg::Program(lines, 0x0801);
        const auto image = Image(prg);
        const std::string text = ProgramText(*image, LetterCase::Lower, d);
        const TokenizedText back = TokenizeText(text, {.loadAddress = 0x0801, .dialect = d});
        EXPECT_EQ(back.bytes, prg) << k.name;
    }
}

TEST(Dialects, C64TextsUseTheC64sTextNames) {
    const Bytes prg = testprg::Program({{10, Hex("99 22 97 99 9A 9B 22")}}, 0x0801);
    const auto image = Image(prg);
    const std::string text = ProgramText(*image, LetterCase::Lower, Dialect::Basic2, TextNames::C64);
    EXPECT_EQ(text, "10 print\"{gry1}{lgrn}{lblu}{gry3}\"\n");
    EXPECT_EQ(TokenizeText(text, {.loadAddress = 0x0801, .names = TextNames::C64}).bytes, prg);
    // The Plus/4's names for the same bytes stay as they were.
    EXPECT_EQ(ProgramText(*image), "10 print\"{pink}{lblu}{$9a}{lgrn}\"\n");
}

TEST(Machines, DetectedByLoadAddressAndTokens) {
    struct Case {
        std::uint16_t load;
        std::string line;
        Machine expected;
    };
    const Case cases[] = {
        {0x0801, "99 22 41 22", Machine::C64},
        {0x0801, "64 01", Machine::Simons},
        {0x0801, "99 22 64 01 22", Machine::C64},  // inside a string: a character
        {0x0801, "8F 20 64 01", Machine::C64},     // inside a remark: a character
        {0x0801, "64 22", Machine::C64},           // no Simons' token
        {0x1C01, "80", Machine::C128},
        {0x0401, "80", Machine::Pet},
        {0x1201, "80", Machine::Vic20},
        {0x1001, "80", Machine::Plus4},
        {0x4001, "80", Machine::Plus4},
        {0x2001, "80", Machine::C65},  // the C65's and the MEGA65's; the earlier row wins
    };
    for (const Case& c : cases) {
        const auto image = Image(testprg::Program({{5, {}}, {10, Hex(c.line)}}, c.load));
        EXPECT_EQ(DetectMachine(*image), c.expected) << std::hex << c.load << " " << c.line;
        EXPECT_EQ(ResolveMachine(Machine::Pet, *image), Machine::Pet);
    }
    // A broken chain never makes the search run on or loop.
    const auto broken = Image(Hex("01 08 01 08 0A 00 80 00 00 00"));
    EXPECT_EQ(DetectMachine(*broken), Machine::C64);
}

TEST(Machines, EachChecksItsOwnMemory) {
    Bytes big = testprg::Program({{10, Bytes(200, 0x3A)}}, 0x0801);
    big.resize(38912, 0);  // one byte over the C64's 38911
    const auto image = Image(big);
    EXPECT_EQ(CheckMachineSize(*image, Machine::C64).message().text, "This program would be too large for a C64!");
    EXPECT_TRUE(CheckMachineSize(*image, Machine::C128).ok());
    EXPECT_TRUE(CheckMachineSize(*image, Machine::Plus4).ok());  // checked when read, with its old message
    big.resize(38911);
    EXPECT_TRUE(CheckMachineSize(*Image(big), Machine::C64).ok());
    EXPECT_EQ(MachineForKey("vic20"), Machine::Vic20);
    EXPECT_EQ(MachineForKey("VIC20"), std::nullopt);
    EXPECT_EQ(PageProgramName("NAME", Machine::C128), "NAME (C128, BASIC 7.0)");
    EXPECT_EQ(PageProgramName("NAME", Machine::Simons), "NAME (C64, Simons' BASIC)");
    EXPECT_EQ(PageProgramName("NAME", Machine::Plus4), "NAME");
}

// Each BASIC version is a row on its machine's hardware.
TEST(Machines, EveryDialectHasARowOnItsMachine) {
    const struct {
        const char* dialect;
        const char* key;
        Machine base;
        std::string_view title;
    } cases[] = {
        {"2", "c64", Machine::C64, "C64, BASIC 2.0"},
        {"3", "plus4", Machine::Plus4, "Plus/4, BASIC 3.5"},
        {"40", "pet", Machine::Pet, "PET, BASIC 4.0"},
        {"70", "c128", Machine::C128, "C128, BASIC 7.0"},
        {"simon", "simons", Machine::C64, "C64, Simons' BASIC"},
        {"simons", "simons", Machine::C64, "C64, Simons' BASIC"},
        {"4p", "cbm2", Machine::CbmII, "CBM-II, BASIC 4.0"},
        {"10", "c65", Machine::C65, "C65, BASIC 10"},
        {"65", "mega65", Machine::Mega65, "MEGA65, BASIC 65"},
        {"71", "71", Machine::C128, "C128, BASIC 7.1 extension"},
        {"1p", "1p", Machine::Pet, "PET, BASIC 1.0"},
        {"superexp", "superexp", Machine::Vic20, "VIC-20, Super Expander"},
        {"f", "f", Machine::C64, "C64, Final Cartridge III"},
    };
    for (const auto& c : cases) {
        const auto m = MachineForDialect(c.dialect);
        ASSERT_TRUE(m) << c.dialect;
        EXPECT_EQ(Info(*m).key, c.key);
        EXPECT_EQ(Info(*m).base, c.base) << c.dialect;
        EXPECT_EQ(MachineTitle(*m), c.title);
    }
    EXPECT_EQ(MachineForDialect("nope"), std::nullopt);
    EXPECT_EQ(MachineForKey("superexp"), MachineForDialect("superexp"));
    // Hardware and memory come from the base machine and the version's start.
    const MachineInfo& superexp = Info(*MachineForDialect("superexp"));
    EXPECT_EQ(superexp.loadAddress, 0x0401);
    EXPECT_EQ(superexp.maxFileSize, 0x8000 - 0x0401);
    EXPECT_EQ(superexp.glyphs, Info(Machine::Vic20).glyphs);
    EXPECT_EQ(superexp.names, Info(Machine::Vic20).names);

    // Every version is listed by some row; each row follows its machine, and its memory fits a file.
    for (const DialectRow& row : DialectRows()) {
        const auto m = MachineForDialect(row.key);
        ASSERT_TRUE(m) << row.key;
        EXPECT_EQ(Row(Info(*m).dialect).key, row.key);
    }
    const auto rows = Machines();
    ASSERT_EQ(rows.front().machine, Machine::Auto);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(Info(rows[i].machine).key, rows[i].key);
        EXPECT_TRUE(!IsVariant(rows[i]) || rows[i - 1].base == rows[i].base) << rows[i].key;
        EXPECT_GT(rows[i].maxFileSize, 0) << rows[i].key;
        EXPECT_LE(rows[i].maxFileSize, kMaxFileSize) << rows[i].key;
    }
}

class TokenVectors : public testprg::TempDirTest {};

// Every token of each dialect, listed by an independent lister.
TEST_F(TokenVectors, AgreeWithAnIndependentLister) {
    const fs::path petcat = LISTAVO_PETCAT;
    if (petcat.empty() || !fs::exists(petcat)) GTEST_SKIP() << "no independent lister built";
    const struct {
        Dialect dialect;
        const char* flag;
        std::uint16_t load;
    } runs[] = {{Dialect::Basic2, "-2", 0x0801}, {Dialect::Basic35, "-3", 0x1001}, {Dialect::Basic4, "-40", 0x0401},
                {Dialect::Basic7, "-70", 0x1C01}, {Dialect::Simons, "-simon", 0x0801}};
    for (const auto& run : runs) {
        const KeywordTable& k = Keywords(run.dialect);
        SCOPED_TRACE(std::string(k.name));
        std::vector<testprg::Line> lines;
        std::vector<std::string> words;
        for (const TokenCode t : k.CrunchOrder()) {
            lines.push_back({static_cast<unsigned>(lines.size() + 1),
                             t < 0x100 ? Bytes{static_cast<std::uint8_t>(t)}
                                       : Bytes{static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t & 0xFF)}});
            std::string w(k.Word(t));
            std::erase(w, ' ');
            for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            words.push_back(w);
        }
        const fs::path prg = dir_ / "vector.prg";
        const Bytes bytes = testprg::Program(lines, run.load);
        std::ofstream(prg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::string command = petcat.string() + " " + run.flag + " -- " + prg.string() + " 2>/dev/null";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<std::string> listed;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string l(buffer);
            std::erase_if(l, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
            const std::size_t text = l.find_first_not_of("0123456789");
            if (l.empty() || l[0] == ';' || text == 0 || text == std::string::npos) continue;
            listed.push_back(l.substr(text));
        }
        pclose(pipe);
        ASSERT_EQ(listed.size(), words.size());
        for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], listed[i]) << "line " << i + 1;
    }
}

}  // namespace
