/*
 * Turns small tokenised programs into listing lines and compares them byte for byte, then checks
 * the keyword tables of five BASIC dialects. A test gives a line's text as hex; testprg::Program
 * wraps it into a program, FillFromBuffer loads that into a ProgramImage, and ProcessPrg walks the
 * image and returns the lines with a status. Expected lines are written in the notation of L. Most
 * comparisons pass both sides through Show, so a failure prints readable spans instead of zero
 * bytes.
 */
#include "listing/listing.h"

#include <gtest/gtest.h>

#include "chain/line_chain.h"
#include "listing/keywords.h"
#include "listing_notation.h"
#include "test_programs.h"

namespace {

using namespace listavo;
using testprg::Hex;

// A caller that expects failure passes a status and judges it itself; without one, success is
// checked here. The image is local and gone on return, so tests that look at the cursor or at
// byteCount fill an image of their own.
Listing Build(const testprg::Bytes& prg, int width, ListingFormat fmt, Status* status = nullptr) {
    ProgramImage image;
    FillFromBuffer(image, prg);
    ListingBuild b = ProcessPrg(image, width, fmt);
    if (status) *status = b.status;
    else EXPECT_TRUE(b.status.ok()) << b.status.message().text;
    return b.listing;
}

std::string One(unsigned number, const std::string& hex, bool on, int width = 3) {
    const Listing l = Build(testprg::Program({{number, Hex(hex)}}), width, {on, on});
    return l.size() == 1 ? l[0] : std::string("<no line>");
}

// One stored line and its two expected listings. The text is the line's content in hex, without
// link, number and closing zero, which testprg::Program adds; the expectations use the notation of
// L.
struct Example {
    unsigned number;
    const char* text;
    const char* on;   // Format and Indented on
    const char* off;  // both off
};

// Worked examples with a number width of 3.
const Example kExamples[] = {
    {72, "58 B2 31 33 3A 4C B2 32 3A 8D 32 30 30",
     "<1> 72</> X<3>=</>13:L<3>=</>2:<3>GOSUB</> <2>200</>", "<1>72</> X<3>=</>13:L<3>=</>2:<3>GOSUB</><2>200</>"},
    {0, "8F 20 2A 2A 2A 20 48 45 4C 4C 4F 20 57 4F 52 4C 44 20 2A 2A 2A",
     "<1>  0</> <3>REM</><5> *** HELLO WORLD ***</>", "<1>0</> <3>REM</><5> *** HELLO WORLD ***</>"},
    {20, "99 22 20 20 20 C2 1F 48 45 4C 4C 4F 20 1E 57 4F 52 4C 44 21 90 C2 22",
     "<1> 20</> <3>PRINT</> <4>[22]   [C2][1F]HELLO [1E]WORLD![90][C2][22]</>",
     "<1>20</> <3>PRINT</><4>[22]   [C2][1F]HELLO [1E]WORLD![90][C2][22]</>"},
    {10, "91 58 89 31 30 2C 32 30 2C 33 30", "<1> 10</> <3>ON</> X <3>GOTO</> <2>10</>, <2>20</>, <2>30</>",
     "<1>10</> <3>ON</>X<3>GOTO</><2>10</>,<2>20</>,<2>30</>"},
    {25, "8B 41 A7 31 30 30", "<1> 25</> <3>IF</> A <3>THEN</> <2>100</>", "<1>25</> <3>IF</>A<3>THEN</><2>100</>"},
    {30, "CB A4 31 30 30", "<1> 30</> <3>GO</> <3>TO</> <2>100</>", "<1>30</> <3>GO</><3>TO</><2>100</>"},
    {40, "A1 F9 41 24", "<1> 40</> <3>GET</><3>KEY</> A$", "<1>40</> <3>GET</><3>KEY</>A$"},
    {100, "8B 41 A7 99 22 4F 4B 22 D5 8A", "<1>100</> <3>IF</> A <3>THEN</> <3>PRINT</> <4>[22]OK[22]</><3>ELSE</> <3>RUN</>",
     "<1>100</> <3>IF</>A<3>THEN</><3>PRINT</><4>[22]OK[22]</><3>ELSE</><3>RUN</>"},
    {60, "99 22 12 58 FF", "<1> 60</> <3>PRINT</> <4>[22][12]X[FF]</>", "<1>60</> <3>PRINT</><4>[22][12]X[FF]</>"},
    {50, "8F 22 41 42 89 22 89 20 31 30", "<1> 50</> <3>REM</><5> [22]AB[89][22]GOTO 10</>",
     "<1>50</> <3>REM</><5>[22]AB[89][22]GOTO 10</>"},
    {140, "8B A8 41 A7 8F FF", "<1>140</> <3>IF</>  <3>NOT</> A <3>THEN</> <3>REM</><5> [FF]</>",
     "<1>140</> <3>IF</><3>NOT</>A<3>THEN</><3>REM</><5>[FF]</>"},
    {150, "8A 20 31 20 30", "<1>150</> <3>RUN</> <2>1</> <2>0</>", "<1>150</> <3>RUN</> <2>1</> <2>0</>"},
};

TEST(ListingBuilder, WorkedExamplesComeOutByteForByte) {
    for (const Example& e : kExamples) {
        EXPECT_EQ(Show(One(e.number, e.text, true)), Show(L(e.on))) << "line " << e.number << " on";
        EXPECT_EQ(Show(One(e.number, e.text, false)), Show(L(e.off))) << "line " << e.number << " off";
    }
    // The first example as raw bytes, so the notation itself is checked too.
    EXPECT_EQ(One(72, kExamples[0].text, true),
              std::string(reinterpret_cast<const char*>(
                              Hex("00 31 20 37 32 00 20 58 00 33 3D 00 31 33 3A 4C 00 33 3D 00 32 3A 00 33 47 4F 53 55 42 "
                                  "00 20 00 32 32 30 30 00")
                                  .data()),
                          37));
}

TEST(ListingBuilder, EdgeCasesWithFormatOn) {
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"99 22 41 42", "<1>  5</> <3>PRINT</> <4>[22]AB</>", "a line ending inside a string closes the span"},
        {"8F 20 22 41 99 22 42", "<1>  5</> <3>REM</><5> [22]A[99][22]B</>", "quote inside a remark: no span, token raw"},
        {"8F 20 99 3A 89", "<1>  5</> <3>REM</><5> PRINT:GOTO</>", "tokens in a remark are plain text"},
        {"89 FE 31", "<1>  5</> <3>GOTO</> [FE]1", "0xFE ends a target capture"},
        {"89 13 31", "<1>  5</> <3>GOTO</> [13]1", "a control code ends a target capture"},
        {"99 3A 99", "<1>  5</> <3>PRINT</>:<3>PRINT</>", "no blank before a colon, none at line end"},
        {"A1 23 31 2C 41 24", "<1>  5</> <3>GET</> #1, A$", "GET # gets its blank"},
        {"89 41 31", "<1>  5</> <3>GOTO</> A1", "GOTO A1 has no target"},
        {"89 30 31 30", "<1>  5</> <3>GOTO</> <2>010</>", "leading zeros stay"},
        {"CB 20 2C A4 31", "<1>  5</> <3>GO</> ,  <3>TO</> <2>1</>", "GO , TO still expects a target"},
        {"8B 41 A7 8F 41 89 31", "<1>  5</> <3>IF</> A <3>THEN</> <3>REM</><5> AGOTO1</>", "digits in a remark are plain"},
        {"91 58 20 89 31", "<1>  5</> <3>ON</> X <3>GOTO</> <2>1</>", "ON rule: no blank after a stored blank"},
        {"91 58 3A 41 89 31", "<1>  5</> <3>ON</> X:A<3>GOTO</> <2>1</>", "a colon ends the ON statement"},
        {"8F 91 58 89 31", "<1>  5</> <3>REM</><5> ONX GOTO1</>", "ON rule works inside a remark"},
        {"FF 41", "<1>  5</> [FF]A", "pi is a plain character"},
        {"99 22 99 89 31 22", "<1>  5</> <3>PRINT</> <4>[22][99][89]1[22]</>", "tokens and digits in strings stay raw"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(One(5, c.text, true)), Show(L(c.expected))) << c.why;
    }
}

TEST(ListingBuilder, IndentedOnlyPadsLineNumbers) {
    // Four blanks and the 7 fill the width of 5. The blank after the number stands outside the
    // span and is there with either option off.
    EXPECT_EQ(Show(Build(testprg::Program({{7, Hex("80")}}), 5, {false, true})[0]), Show(L("<1>    7</> <3>END</>")));
    EXPECT_EQ(Show(Build(testprg::Program({{65535, Hex("80")}}), 3, {false, true})[0]),
              Show(L("<1>65535</> <3>END</>")));  // wider than the field: written whole
}

TEST(ListingBuilder, LengthMismatchKeepsEarlierLinesAndFails) {
    // Line 3 carries a zero inside its text, so its stored length disagrees with its link.
    testprg::Bytes prg = testprg::Program({{1, Hex("80")}, {2, Hex("80")}, {3, Hex("41 00 42")}, {4, Hex("80")}});
    // Starts as success, so the failure seen below must have come out of Build.
    Status status = Status::Success();
    const Listing l = Build(prg, 1, {true, true}, &status);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message().text, "Not a valid BASIC program.");
    EXPECT_EQ(status.message().kind, MessageKind::Error);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(Show(l[1]), Show(L("<1>2</> <3>END</>")));
    // The chain check lets it through: only the byte before each link is tested.
    ProgramImage image;
    // Build keeps its image to itself, so the chain check needs one of its own. A program that
    // passes ChkPrg can therefore still fail in ProcessPrg, and callers have to look at both
    // statuses.
    FillFromBuffer(image, prg);
    EXPECT_TRUE(ChkPrg(image).status.ok());
}

TEST(ListingBuilder, EmptyProgramGivesEmptyListing) {
    // After the load address comes a zero link at once, which ends the program. That counts as
    // success, since Build checks the status here.
    EXPECT_TRUE(Build(Hex("01 10 00 00"), 1, {true, true}).empty());
}

TEST(ListingBuilder, NeverReadsBeyondTheBytesRead) {
    // A line without its closing zero whose bytes continue into a stale tail.
    ProgramImage image;
    FillFromBuffer(image, testprg::Program({{1, Hex("41 42 43 44")}}));
    // Load address, link and number take indexes 0 to 5 and the text 6 to 9. A count of 9 leaves
    // 41 42 43 inside, while 44 and the closing zero are still in memory behind it. A builder that
    // looked for the zero without minding byteCount would find it and list the line.
    image.byteCount = 9;  // cut inside the line's text
    ListingBuild b = ProcessPrg(image, 1, {true, true});
    EXPECT_FALSE(b.status.ok());
    EXPECT_TRUE(b.listing.empty());
}

TEST(ListingBuilder, RebuildWithOtherOptionsReadsTheSameImage) {
    const testprg::Bytes prg = testprg::Program({{10, Hex("99 22 41 22")}, {20, Hex("89 31 30")}});
    ProgramImage image;
    FillFromBuffer(image, prg);
    for (bool f : {true, false}) {
        for (bool i : {true, false}) {
            // The same image is used four times without being refilled or rewound, so ProcessPrg
            // has to set the cursor to the start itself and leave the bytes as they are.
            ListingBuild b = ProcessPrg(image, 2, {f, i});
            ASSERT_TRUE(b.status.ok());
            EXPECT_EQ(b.listing.size(), 2u);
            // Here that is 21: 2 bytes of load address, lines of 9 and 8 bytes, and the 2 zero
            // bytes of the final link.
            EXPECT_EQ(image.cursor, static_cast<std::int32_t>(prg.size()));  // behind the final link
        }
    }
}

TEST(Keywords, EveryDialectsTableIsWellFormed) {
    for (const Dialect d : {Dialect::Basic2, Dialect::Basic35, Dialect::Basic4, Dialect::Basic7, Dialect::Simons}) {
        const KeywordTable& k = Keywords(d);
        SCOPED_TRACE(std::string(k.name));
        // Takes each token through its text, back from the word to the token, and through its
        // stored bytes, so that table, lookup and decoding cannot drift apart.
        for (const TokenCode t : k.CrunchOrder()) {
            const std::string_view text = k.Text(t);
            EXPECT_LE(text.size(), 10u);
            // A leading blank always has a trailing one: binary operators.
            if (text.front() == ' ') {
                EXPECT_EQ(text.back(), ' ') << text;
            }
            EXPECT_EQ(k.TokenFor(k.Word(t)), t) << text;
            // Found where it is stored, one byte or two.
            const std::uint8_t stored[3] = {static_cast<std::uint8_t>(t < 0x100 ? t : t >> 8),
                                            static_cast<std::uint8_t>(t & 0xFF), 0};
            const TokenAt at = k.At(t < 0x100 ? stored + 1 : stored);
            EXPECT_EQ(at.code, t);
            EXPECT_EQ(at.size, t < 0x100 ? 1 : 2);
        }
    }
    struct Case {
        Dialect dialect;
        TokenCode token;
        std::string_view text;  // empty: no keyword
    };
    // The same byte can differ by dialect: 0xCE is RLUM in Basic35, but in Basic7 it means nothing
    // alone and 0xCE02 is POT. Several rows sit at the edge of a table, such as 0xFE26 with a
    // keyword and 0xFE27 without, where a bounds mistake would show.
    const Case cases[] = {
        {Dialect::Basic35, 0xFD, "WHILE "},  {Dialect::Basic35, 0xCB, "GO"},     {Dialect::Basic35, 0xCE, "RLUM"},
        {Dialect::Basic2, 0xCB, "GO"},       {Dialect::Basic2, 0xCC, ""},        {Dialect::Basic4, 0xCC, "CONCAT "},
        {Dialect::Basic4, 0xDA, "DIRECTORY "}, {Dialect::Basic4, 0xDB, ""},      {Dialect::Basic7, 0xCE, ""},
        {Dialect::Basic7, 0xCE02, "POT"},    {Dialect::Basic7, 0xCE0A, "POINTER"}, {Dialect::Basic7, 0xCE0B, ""},
        {Dialect::Basic7, 0xFE02, "BANK "},  {Dialect::Basic7, 0xFE20, ""},       {Dialect::Basic7, 0xFE26, "SLOW"},
        {Dialect::Basic7, 0xFE27, ""},       {Dialect::Simons, 0x6401, "HIRES "}, {Dialect::Simons, 0x647F, "OUT "},
        {Dialect::Simons, 0x6422, ""},       {Dialect::Simons, 0x6400, ""},       {Dialect::Simons, 0xCC, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Keywords(c.dialect).Text(c.token), c.text) << std::hex << c.token;
}

}  // namespace
