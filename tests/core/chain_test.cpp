/*
 * Feeds small programs, written as hex bytes, through the check of a BASIC program's chain of line
 * links. Check loads the bytes into a fresh image and returns the verdict of ChkPrg: a status, the
 * line count and the width of the line numbers. The stale-tail test fills one image twice instead,
 * because what the first fill leaves behind is its subject.
 */
#include "chain/line_chain.h"

#include <gtest/gtest.h>

#include "test_programs.h"

namespace {

using namespace listavo;
using testprg::Hex;

ChainCheck Check(const testprg::Bytes& prg) {
    ProgramImage image;
    FillFromBuffer(image, prg);
    return ChkPrg(image);
}

TEST(LineChain, Verdicts) {
    const std::string invalid = "Not a valid BASIC program.";
    const std::string numbering = "Error in line numbering.";
    struct Case {
        const char* hex;
        const std::string* error;  // nullptr: valid
        // Digits of the line number: 1 for 0, 2 for 10, 5 for 65535. The 0 in refused rows is not
        // compared.
        int width;
        const char* why;
    };
    // Reading the second row: load address $1001, link to $1007, number 10, one text byte $99, the
    // line's closing zero, and a zero link as end marker. A link of $1006 would leave no room for
    // text. In the row with $41 00 $42 the inner zero passes because the link, not the first zero,
    // tells where the line ends.
    const Case cases[] = {
        {"01 10 01 00", &invalid, 0, "a first link of 1"},
        {"01 10 07 10 0A 00 99 00 00 00", nullptr, 2, "one line 10"},
        {"01 10 06 10 0A 00 00 00 00", &invalid, 0, "a line without text"},
        {"01 10 07 10 0A 00 99 00", &invalid, 0, "no end marker"},
        {"01 10 07 10 0A 00 99 00 00", &invalid, 0, "half an end marker"},
        {"01 10 07 10 0A 00 99 01 00 00", &invalid, 0, "no zero before the next line"},
        {"01 10 07 10 0A 00 99 00 00 00 FF FF FF", nullptr, 2, "a tail after the end marker"},
        {"01 10 07 10 00 00 99 00 00 00", nullptr, 1, "line 0"},
        {"01 10 07 10 FF FF 99 00 00 00", nullptr, 5, "line 65535"},
        {"01 10 07 10 0A 00 99 00 0D 10 0A 00 99 00 00 00", nullptr, 2, "equal line numbers"},
        {"01 10 07 10 14 00 99 00 0D 10 0A 00 99 00 00 00", &numbering, 0, "20 then 10"},
        {"01 10 07 10 14 00 99 00 08 10 0A 00 99 00 00 00", &invalid, 0, "address tests come before numbering"},
        {"01 10 09 10 0A 00 41 00 42 00 00 00", nullptr, 2, "zero inside a line passes"},
        {"01 10 00 0F 0A 00 99 00 00 00", &invalid, 0, "link below the load address"},
    };
    for (const Case& c : cases) {
        const ChainCheck r = Check(Hex(c.hex));
        if (c.error == nullptr) {
            EXPECT_TRUE(r.status.ok()) << c.why << ": " << r.status.message().text;
            EXPECT_EQ(r.numberWidth, c.width) << c.why;
        } else {
            // Stops the test here, since the message below is meaningful only for a refused
            // program.
            ASSERT_FALSE(r.status.ok()) << c.why;
            EXPECT_EQ(r.status.message().text, *c.error) << c.why;
            EXPECT_EQ(r.status.message().kind, MessageKind::Error) << c.why;
        }
    }
}

TEST(LineChain, EmptyProgramIsInformation) {
    // The first link is already the end marker. The status is still not ok, so callers must look
    // at the kind to tell this from an error.
    const ChainCheck r = Check(Hex("01 10 00 00"));
    ASSERT_FALSE(r.status.ok());
    EXPECT_EQ(r.status.message().text, "Empty program.");
    EXPECT_EQ(r.status.message().kind, MessageKind::Information);
}

TEST(LineChain, StaleTailBeyondTheByteCountIsNeverUsed) {
    ProgramImage image;
    FillFromBuffer(image, Hex("01 10 07 10 0A 00 99 00 00 00"));
    // Proves that the first fill really put a valid end marker into the image; without it the
    // refusal below would show nothing.
    ASSERT_TRUE(ChkPrg(image).status.ok());
    // A shorter read of the same program without its end marker: the old
    // marker still lies in the image, but beyond the bytes read.
    FillFromBuffer(image, Hex("01 10 07 10 0A 00 99 00"));
    EXPECT_FALSE(ChkPrg(image).status.ok());
}

TEST(LineChain, LargestLegalProgramIsValid) {
    const testprg::Bytes prg = testprg::LargestDenseProgram();
    // Pins the helper's size, so a change there shows up before the verdict does.
    ASSERT_EQ(prg.size(), 60671u);
    const ChainCheck r = Check(prg);
    EXPECT_TRUE(r.status.ok());
    EXPECT_GT(r.lineCount, 1000);
}

}  // namespace
