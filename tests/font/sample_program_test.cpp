// The built-in HelloWorld program, the tokenizer that builds it, and the
// embedded font files.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chain/line_chain.h"
#include "embedded_assets.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "tokenizer.h"

using namespace listavo;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes SampleBytes() {
    const auto s = assets::SampleProgram();
    return {s.begin(), s.end()};
}

Bytes Crunch(const std::string& text) {
    return tokenize::CrunchLine(tokenize::DecodeText(text));
}

Bytes B(std::initializer_list<int> v) { return Bytes(v.begin(), v.end()); }

}  // namespace

TEST(SampleProgram, IsAValidProgramWithTheAdvertisedShape) {
    const Bytes prg = SampleBytes();
    ASSERT_EQ(prg.size(), 715u);
    ProgramImage image;
    FillFromBuffer(image, prg);
    EXPECT_EQ(image.LoadAddress(), 0x1001);
    const ChainCheck chain = ChkPrg(image);
    ASSERT_TRUE(chain.status.ok()) << chain.status.message().text;
    EXPECT_EQ(chain.lineCount, 29);
    EXPECT_EQ(chain.numberWidth, 3);

    // Line numbers 0, 10, ..., 280, walked along the next-line addresses.
    std::vector<unsigned> numbers;
    std::size_t at = 2;
    while (prg[at] | prg[at + 1]) {
        numbers.push_back(prg[at + 2] | prg[at + 3] << 8);
        at = (prg[at] | prg[at + 1] << 8) - 0x1001 + 2;
    }
    EXPECT_EQ(at + 2, prg.size());
    ASSERT_EQ(numbers.size(), 29u);
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], 10 * i);

    const ListingBuild built = ProcessPrg(image, chain.numberWidth, {});
    ASSERT_TRUE(built.status.ok());
    EXPECT_EQ(built.listing.size(), 29u);
}

TEST(SampleProgram, ItsListingTokenizesBackToTheSameBytes) {
    const Bytes prg = SampleBytes();
    ProgramImage image;
    FillFromBuffer(image, prg);
    const ChainCheck chain = ChkPrg(image);
    ASSERT_TRUE(chain.status.ok());
    const ListingBuild built = ProcessPrg(image, chain.numberWidth, {.format = false, .indented = false});
    ASSERT_TRUE(built.status.ok());

    std::string source;
    for (const ListingLine& line : built.listing) {
        const std::string text = StripMarkers(line);
        const std::size_t blank = text.find(' ');
        ASSERT_NE(blank, std::string::npos) << text;
        const std::string body = text.substr(blank + 1);
        source += text.substr(0, blank) + " " +
                  tokenize::EncodeText({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}) + "\n";
    }
    EXPECT_EQ(tokenize::TokenizeProgram(source, image.LoadAddress()), prg) << source;
}

TEST(Tokenizer, CrunchesLikeTheMachine) {
    struct Case {
        const char* text;
        Bytes want;
    } cases[] = {
        // The first keyword of the table that matches wins: GOTO before GO, INPUT# before INPUT.
        {"GOTO10", B({0x89, '1', '0'})},
        {"GO TO 10", B({0xCB, ' ', 0xA4, ' ', '1', '0'})},
        {"INPUT#1", B({0x84, '1'})},
        {"GETKEYA$", B({0xA1, 0xF9, 'A', '$'})},
        {"?X", B({0x99, 'X'})},
        // Operators are tokens too; keywords hide inside names just as on the machine.
        {"A=B+1", B({'A', 0xB2, 'B', 0xAA, '1'})},
        {"FORT=ATOB", B({0x81, 'T', 0xB2, 'A', 0xA4, 'B'})},
        // Strings, remarks and DATA items (up to a colon) stay as typed.
        {"PRINT\"GOTO\"", B({0x99, '"', 'G', 'O', 'T', 'O', '"'})},
        {"REM GOTO \"X", B({0x8F, ' ', 'G', 'O', 'T', 'O', ' ', '"', 'X'})},
        {"DATA TO,\"A:\":PRINT", B({0x83, ' ', 'T', 'O', ',', '"', 'A', ':', '"', ':', 0x99})},
        // Control codes and shifted characters outside strings are stored unchanged.
        {"{$c1}{PI}{RVS ON}", B({0xC1, 0xFF, 0x12})},
    };
    for (const Case& c : cases) EXPECT_EQ(Crunch(c.text), c.want) << c.text;
}

TEST(Tokenizer, EscapesCoverEveryByteBothWays) {
    Bytes all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    const std::string text = tokenize::EncodeText(all);
    EXPECT_EQ(tokenize::DecodeText(text), all);
    EXPECT_EQ(tokenize::DecodeText("{CLR}{$0d}{RVS OFF}\\^_"), B({0x93, 0x0D, 0x92, 0x5C, 0x5E, 0x5F}));
}

TEST(Tokenizer, RefusesBadSourceNamingTheLine) {
    const char* bad[] = {
        "10 PRINT \"{NOPE}\"",      // unknown escape
        "10 PRINT \"{$zz}\"",       // bad hex
        "10 PRINT \"{CLR\"",        // unclosed
        "10 print",                 // lower-case letters are not PETSCII 0x20..0x5F
        "20 END\n10 END",           // falling line numbers
        "64000 END",                // beyond the editor's range
        "10",                       // would delete, not store, a line
        "PRINT",                    // no line number
    };
    for (const char* source : bad) {
        try {
            tokenize::TokenizeProgram(source);
            ADD_FAILURE() << "accepted: " << source;
        } catch (const tokenize::SourceError& e) {
            EXPECT_GT(e.sourceLine, 0) << source;
        }
    }
}

TEST(Tokenizer, LinksLinesAtTheLoadAddress) {
    EXPECT_EQ(tokenize::TokenizeProgram("; comment\n\n10 END\r\n20 ?\n", 0x1001),
              B({0x01, 0x10, 0x07, 0x10, 10, 0, 0x80, 0, 0x0D, 0x10, 20, 0, 0x99, 0, 0, 0}));
}

TEST(EmbeddedFonts, AreTheWoffAndTheTrueTypeBuild) {
    const auto woff = assets::WebFont();
    const auto ttf = assets::TrueTypeFont();
    ASSERT_GT(woff.size(), 1000u);
    ASSERT_GT(ttf.size(), woff.size());
    EXPECT_EQ(std::memcmp(woff.data(), "wOFF", 4), 0);
    EXPECT_EQ(std::memcmp(woff.data() + 4, "\x00\x01\x00\x00", 4), 0);  // TrueType flavour
    EXPECT_EQ(std::memcmp(ttf.data(), "\x00\x01\x00\x00", 4), 0);
    // WOFF header: total length field matches the embedded size.
    const std::uint32_t length = woff[8] << 24 | woff[9] << 16 | woff[10] << 8 | woff[11];
    EXPECT_EQ(length, woff.size());
}
