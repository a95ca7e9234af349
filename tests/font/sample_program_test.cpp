// The built-in HelloWorld program, built from its source text, and the
// embedded font files.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chain/line_chain.h"
#include "embedded_assets.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

using namespace listavo;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes SampleBytes() {
    const auto s = assets::SampleProgram();
    return {s.begin(), s.end()};
}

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
    // The first two bytes are the load address, so the first line starts at offset 2.
    std::size_t at = 2;
    // A line begins with the address of the next one and then its number, both low byte first. An
    // address of zero ends the program.
    while (prg[at] | prg[at + 1]) {
        numbers.push_back(prg[at + 2] | prg[at + 3] << 8);
        // Turns a memory address into an offset in the file: 0x1020 is 0x1F bytes past the load
        // address, so it lies at 31 + 2 = 33.
        at = (prg[at] | prg[at + 1] << 8) - 0x1001 + 2;
    }
    // The closing zero address must be the file's last two bytes, with nothing after it.
    EXPECT_EQ(at + 2, prg.size());
    ASSERT_EQ(numbers.size(), 29u);
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], 10 * i);

    const ListingBuild built = ProcessPrg(image, chain.numberWidth, {});
    ASSERT_TRUE(built.status.ok());
    EXPECT_EQ(built.listing.size(), 29u);
}

TEST(SampleProgram, ItsTextTokenizesBackToTheSameBytes) {
    const Bytes prg = SampleBytes();
    ProgramImage image;
    FillFromBuffer(image, prg);
    ASSERT_TRUE(ChkPrg(image).status.ok());
    for (const LetterCase letters : {LetterCase::Lower, LetterCase::Upper}) {
        const std::string text = ProgramText(image, letters);
        // Next-line addresses are absolute and the bytes begin with the load address, so the
        // image's own is passed on. The letters must be those the text was written with, or the
        // characters would map back differently.
        const TokenizedText back = TokenizeText(text, {.loadAddress = image.LoadAddress(), .letters = letters});
        ASSERT_TRUE(back.status.ok()) << back.status.message().text;
        EXPECT_EQ(back.bytes, prg) << text;
    }
    // Written as the machine shows it, the sample reads like its source file.
    EXPECT_TRUE(ProgramText(image, LetterCase::Upper).starts_with("0 REM *** HELLO WORLD ***\n"));
}

TEST(EmbeddedFonts, AreTheWoffAndTheTrueTypeBuild) {
    const auto woff = assets::WebFont();
    const auto ttf = assets::TrueTypeFont();
    // The size is asserted first, since the header reads below need at least 12 bytes.
    ASSERT_GT(woff.size(), 1000u);
    ASSERT_GT(ttf.size(), woff.size());
    EXPECT_EQ(std::memcmp(woff.data(), "wOFF", 4), 0);
    // Compared by length, because the signature contains zero bytes that would end a C string.
    EXPECT_EQ(std::memcmp(woff.data() + 4, "\x00\x01\x00\x00", 4), 0);  // TrueType flavour
    EXPECT_EQ(std::memcmp(ttf.data(), "\x00\x01\x00\x00", 4), 0);
    // WOFF header: total length field matches the embedded size.
    const std::uint32_t length = woff[8] << 24 | woff[9] << 16 | woff[10] << 8 | woff[11];
    EXPECT_EQ(length, woff.size());
}
