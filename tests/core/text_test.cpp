// The text form of a listing: writing, tokenizing, and the round trip between them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "chain/line_chain.h"
#include "image/program_image.h"
#include "test_programs.h"
#include "text/mnemonics.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace {

using namespace listavo;
using testprg::Bytes;
using testprg::Hex;

Bytes Tokenized(const std::string& text, LetterCase letters = LetterCase::Lower) {
    const TokenizedText t = TokenizeText(text, {.letters = letters});
    EXPECT_TRUE(t.status.ok()) << text << ": " << t.status.message().text;
    return t.bytes;
}

// The stored text of the only line of a one-line program.
Bytes OnlyLine(const Bytes& prg) {
    if (prg.size() < 9) return {};
    return Bytes(prg.begin() + 6, prg.end() - 3);
}

TEST(TextReader, LineEndsTabsAndCapitalsAreReadAsPeopleTypeThem) {
    // 10 PRINT "HELLO": 20 GOTO 10, stored as the machine stores it.
    const Bytes expected = testprg::Program({{10, Hex("99 20 22 48 45 4c 4c 4f 22")}, {20, Hex("89 20 31 30")}});
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"lower-case form, LF", "10 print \"hello\"\n20 goto 10\n"},
        {"capitals, CR LF", "10 PRINT \"HELLO\"\r\n20 GOTO 10\r\n"},
        {"CR alone, as the machine ends lines", "10 print \"hello\"\r20 goto 10\r"},
        {"tab after the number", "10\tprint \"hello\"\n20 \t goto 10"},
        {"capitals with a brace name", "10 PRINT \"{$48}ELLO\"\n20 GOTO 10\n"},
    };
    for (const Case& c : cases) {
        const TokenizedText t = TokenizeText(c.text);
        ASSERT_TRUE(t.status.ok()) << c.what << ": " << t.status.message().text;
        EXPECT_EQ(t.bytes, expected) << c.what;
        EXPECT_FALSE(t.formsDisagree) << c.what;
    }
    // Capitals inside strings are shifted letters in the lower-case form, and stay so.
    EXPECT_EQ(GuessLetterCase("10 print \"HELLO\""), LetterCase::Lower);
    EXPECT_EQ(GuessLetterCase("10 PRINT \"hello\""), LetterCase::Upper);
    // A forced form that the text does not look like is read, and flagged.
    const TokenizedText forced = TokenizeText("10 PRINT 1", {.letters = LetterCase::Lower});
    ASSERT_TRUE(forced.status.ok());
    EXPECT_TRUE(forced.formsDisagree);
    EXPECT_EQ(OnlyLine(forced.bytes), Hex("d0 d2 c9 ce d4 20 31"));
}

TEST(TextForm, TrickyLinesAreWrittenSoThatTheyComeBack) {
    struct Case {
        const char* stored;  // hex
        const char* text;    // what the writer gives after "10 "
    } cases[] = {
        // Keywords in lower case, blanks exactly as stored.
        {"99 22 48 49 22 3a 89 32 30", "print\"hi\":goto20"},
        {"cb 20 a4 20 31 30", "go to 10"},
        // Letters that the editor would crunch into a keyword go by number.
        {"54 4f 54 41 4c b2 31", "{$54}otal=1"},
        {"46 4e 4f 52", "{$46}n{$4f}r"},
        {"41 ae 42", "a^b"},
        // Tokens that, spelled, would become another one: GO TO without a blank, PRINT then '#'.
        {"cb a4 31 30", "{$cb}to10"},
        {"99 23 31", "{$99}#1"},
        // Plain operator and '?' bytes outside strings would become tokens.
        {"41 2b 42 3f", "a{$2b}b{$3f}"},
        // Tokens inside a remark and in DATA stay bytes; so do shifted letters there.
        {"8f 20 99 22 41 c1", "rem {$99}\"aA"},
        {"83 41 2c c1 c2 2c 99 3a 99", "dataa,AB,{$99}:print"},
        // Quotes inside a remark change nothing.
        {"8f 22 41 42 89 22 89 20 31 30", "rem\"ab{$89}\"{$89} 10"},
        // Control codes and graphics in strings by name, unnamed ones by number.
        {"99 22 93 12 c1 a6 60 a0 ff 22", "print\"{clr}{rvon}A{CBM-+}{$60}{$a0}~\""},
        // Pi and control codes outside strings, $FF and $FE.
        {"58 b2 ff 3a 12 fe", "x=~:{rvon}{$fe}"},
        // Blanks that the tokenizer would skip or an editor would strip.
        {"20 80 20 20", "{$20}end {$20}"},
        // A line that ends inside a string.
        {"99 22 41 42", "print\"ab"},
    };
    for (const Case& c : cases) {
        const Bytes stored = Hex(c.stored);
        const std::string text = LineText(10, stored);
        EXPECT_EQ(text, std::string("10 ") + c.text) << c.stored;
        EXPECT_EQ(OnlyLine(Tokenized(text)), stored) << text;
    }
}

TEST(TextForm, TokenizerReadsTypedTextAsTheEditorWould) {
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"10 PRINT", "d0 d2 c9 ce d4"},                  // upper-case letters are shifted ones
        {"10 gO100", "89 31 30 30"},                     // abbreviation: letter, shifted letter
        {"10 ?\"x\";:gE a$", "99 22 58 22 3b 3a a1 20 41 24"},
        {"10 geT", "47 45 d4"},                          // a shifted last letter abbreviates nothing
        {"10 getkeya$", "a1 f9 41 24"},
        {"10 input#1,a", "84 31 2c 41"},
        {"10 a=b+1", "41 b2 42 aa 31"},                  // operators are tokens too
        {"10 go to 10", "cb 20 a4 20 31 30"},
        {"10 fort=atob", "81 54 b2 41 a4 42"},          // keywords inside names crunch, as on the machine
        {"10 rem goto \"x", "8f 20 47 4f 54 4f 20 22 58"},
        {"10 {$c1}~{rvon}", "c1 ff 12"},                 // stored unchanged outside strings
        {"10 data to,\"a:\":to", "83 20 54 4f 2c 22 41 3a 22 3a a4"},
        {"   10  print", "99"},                            // padding and blanks after the number
        {"10 {3 down}{RVS ON}{pi}{Cbm-+}{$5C}", "11 11 11 12 ff a6 5c"},
        {"10 \"\xC2\xA3\xCF\x80\"", "22 5c ff 22"},         // pound and pi as pasted
        {"10 {lblu}{lgrn}{gry1}{f8}{blu}{dblu}{dkblu}", "99 9b 97 8c 1f 1f 9a"},
        // One braced character is that character and never part of a token.
        {"10 {c}har{=}1:a{/}b{+}{t}o", "43 48 41 52 3d 31 3a 41 2f 42 2b 54 4f"},
        {"10 {C}{3}{ }{?}{\xC2\xA3}{\xCF\x80}", "c3 33 20 3f 5c ff"},
        {"10 print\"{c}har\"", "99 22 43 48 41 52 22"},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlyLine(Tokenized(c.text)), Hex(c.stored)) << c.text;
    // C64 listings mean other bytes by two colour names.
    EXPECT_EQ(OnlyLine(TokenizeText("10 {lblu}{lgrn}{gry3}", {.names = TextNames::C64}).bytes), Hex("9a 99 9b"));
}

// Each machine reads its own names silently and another machine's names as
// that machine means them, with a warning that names both, once per line.
TEST(TextForm, AnotherMachinesNamesAreReadWithAWarning) {
    const struct {
        TextNames names;
        const char* text;
        const char* stored;
        const char* warning;  // empty: none
    } cases[] = {
        {TextNames::C64, "10 {lgrn}{lblu}{gry3}{f8}", "99 9a 9b 8c", ""},
        {TextNames::C128, "10 {help}{f8}{gry1}", "84 8c 97", ""},
        {TextNames::Plus4, "10 {help}{flon}{lgrn}", "8c 82 9b", ""},
        {TextNames::C64, "10 {flon}{pink}", "82 97",
         "Line 1 (BASIC line 10): {flon} is the Plus/4's name of $82, read as that; the C64 has no key of its own for it"},
        {TextNames::Plus4, "10 {gry1}", "97",
         "Line 1 (BASIC line 10): {gry1} is the C64's name of $97, read as that; the Plus/4 calls it {pink}"},
        // HELP is a key on both, at other bytes: each reads its own.
        {TextNames::C64, "10 {HELP}", "8c",
         "Line 1 (BASIC line 10): {HELP} is the Plus/4's name of $8c, read as that; the C64 calls it {f8}"},
    };
    for (const auto& c : cases) {
        const TokenizedText t = TokenizeText(c.text, {.names = c.names});
        ASSERT_TRUE(t.status.ok()) << c.text;
        EXPECT_EQ(OnlyLine(t.bytes), Hex(c.stored)) << c.text;
        if (*c.warning == 0) {
            EXPECT_TRUE(t.warnings.empty()) << c.text;
        } else {
            EXPECT_EQ(t.warnings, std::vector<std::string>{c.warning}) << c.text;
            EXPECT_FALSE(TokenizeText(c.text, {.names = c.names, .strict = true}).status.ok()) << c.text;
        }
    }
}

TEST(TextForm, UpperCaseFormSwapsTheLetters) {
    EXPECT_EQ(OnlyLine(Tokenized("10 PRINT \"Hi\":Go10", LetterCase::Upper)),
              Hex("99 20 22 48 c9 22 3a 89 31 30"));
    EXPECT_EQ(LineText(10, Hex("99 20 22 48 c9 22 3a 89 31 30"), LetterCase::Upper), "10 PRINT \"Hi\":GOTO10");
}

// Checksums close each line after a tab, and the tokenizer passes over them;
// a tab before anything else is still no character of a line.
TEST(TextForm, ChecksumsEndTheLinesAndReadBackAsNothing) {
    const Bytes prg = testprg::Program({{10, Hex("99 22 41 20 20 22")}, {20, Hex("80")}});
    ProgramImage image;
    FillFromBuffer(image, prg);
    const std::string text = ProgramText(image, LetterCase::Lower, Dialect::Basic35, TextNames::Plus4, Checksum::F64);
    EXPECT_EQ(text, "10 print\"a  \"\t<" + LineChecksum(Checksum::F64, 10, Hex("99 22 41 20 20 22")) + ">\n20 end\t<" +
                        LineChecksum(Checksum::F64, 20, Hex("80")) + ">\n");
    const TokenizedText back = TokenizeText(text);
    ASSERT_TRUE(back.status.ok()) << back.status.message().text;
    EXPECT_EQ(back.bytes, prg);
    EXPECT_FALSE(TokenizeText("10 a\t<12x>").status.ok());
    EXPECT_FALSE(TokenizeText("10 a\t<>").status.ok());
}

TEST(TextForm, ProgramsGetTheirLoadAddressAndLinks) {
    const TokenizedText t = TokenizeText("\xEF\xBB\xBF" "10 end\r\n\n20 ?\n20 stop", {.loadAddress = 0x4001});
    ASSERT_TRUE(t.status.ok()) << t.status.message().text;
    EXPECT_EQ(t.lineCount, 3);
    EXPECT_EQ(t.bytes, Hex("01 40  07 40 0a 00 80 00  0d 40 14 00 99 00  13 40 14 00 90 00  00 00"));
}

TEST(TextForm, BadTextIsRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"10 print\n20 print \"{nope}\"", "Line 2 (BASIC line 20): unknown mnemonic {nope}"},
        {"10 print \"{clr\"", "Line 1 (BASIC line 10): '{' at column 11 is not closed by '}'"},
        {"10 x{$g1}", "bad byte {$g1}"},
        {"10 x{$00}", "a zero byte would end the line"},
        {"10 x{0 down}", "bad repeat count"},
        {"10 a`b", "character \"`\" at column 5 has no PETSCII meaning"},
        {"10 a\tb", "character byte $09 at column 5"},
        {"print", "Line 1: line number missing"},
        {"20 end\n10 end", "Line 2 (BASIC line 10): out of order, after line 20"},
        {"65536 end", "Line 1: line number above 65535"},
        {"10", "no text after the line number"},
        {"", "The text holds no program line."},
    };
    for (const Case& c : cases) {
        const TokenizedText t = TokenizeText(c.text);
        ASSERT_FALSE(t.status.ok()) << c.text;
        EXPECT_NE(t.status.message().text.find(c.message), std::string::npos) << t.status.message().text;
        EXPECT_TRUE(t.bytes.empty());
    }
}

TEST(TextForm, LineNumbersNoEditorStoresAreWarnedAboutOrStrictlyRefused) {
    struct Case {
        const char* text;
        const char* warning;  // empty: none
    } cases[] = {
        {"10 end\n63999 end", ""},
        {"10 end\n64000 end", "Line 2 (BASIC line 64000): line number above 63999"},
        {"65535 end", "Line 1 (BASIC line 65535): line number above 63999"},
        {"10 print\n10 end", "Line 2 (BASIC line 10): the same line number as the line before"},
    };
    for (const Case& c : cases) {
        const TokenizedText loose = TokenizeText(c.text);
        ASSERT_TRUE(loose.status.ok()) << c.text;
        const TokenizedText strict = TokenizeText(c.text, {.strict = true});
        if (std::string_view(c.warning).empty()) {
            EXPECT_TRUE(loose.warnings.empty()) << c.text;
            EXPECT_TRUE(strict.status.ok()) << c.text;
            continue;
        }
        ASSERT_EQ(loose.warnings.size(), 1u) << c.text;
        EXPECT_TRUE(loose.warnings[0].starts_with(c.warning)) << loose.warnings[0];
        ASSERT_FALSE(strict.status.ok()) << c.text;
        EXPECT_TRUE(strict.status.message().text.starts_with(c.warning)) << strict.status.message().text;
        EXPECT_TRUE(strict.bytes.empty());
    }
}

TEST(TextForm, ProgramsThatOutgrowTheImageOrTheAddressSpaceAreRefused) {
    std::string text;
    const std::string body(240, 'x');
    for (int n = 0; n < 300; ++n) text += std::to_string(n) + " " + body + "\n";
    const TokenizedText big = TokenizeText(text);
    ASSERT_FALSE(big.status.ok());
    EXPECT_NE(big.status.message().text.find("too large"), std::string::npos);

    const TokenizedText high = TokenizeText("10 " + std::string(300, 'x'), {.loadAddress = 0xFF00});
    EXPECT_FALSE(high.status.ok());
    // The last line that fits the image is accepted whole.
    const std::size_t room = kMaxFileSize - 2 - 4 - 1 - 2;
    EXPECT_TRUE(TokenizeText("10 " + std::string(room, 'x'), {.loadAddress = 0x0801}).status.ok());
    EXPECT_FALSE(TokenizeText("10 " + std::string(room + 1, 'x'), {.loadAddress = 0x0801}).status.ok());
}

TEST(TextForm, EachMachinesNamesReadBackAsTheirBytes) {
    for (const TextNames set : {TextNames::Plus4, TextNames::C64, TextNames::C128}) {
        SCOPED_TRACE(std::string(NameSetLabel(set)));
        for (const Mnemonic& m : Mnemonics()) {
            if ((m.sets & NameSetBit(set)) == 0) continue;
            const auto read = ByteForMnemonic(m.name, set);
            ASSERT_TRUE(read) << m.name;
            EXPECT_EQ(read->byte, m.byte) << m.name;
            EXPECT_FALSE(read->foreign) << m.name;
            if (m.preferred) EXPECT_EQ(MnemonicFor(m.byte, set), m.name);
        }
    }
}

TEST(TextForm, EveryByteInEveryPlaceComesBack) {
    // Each byte after a lead-in that puts it in code, a string, a remark and DATA,
    // followed by letters that could complete a keyword with it.
    const char* leadIns[] = {"", "99 22", "8f", "83", "83 22 3a 22 2c"};
    std::vector<testprg::Line> lines;
    unsigned number = 0;
    for (const char* lead : leadIns) {
        for (int b = 1; b < 256; ++b) {
            Bytes text = Hex(lead);
            text.push_back(static_cast<std::uint8_t>(b));
            for (const char c : std::string("TO#")) text.push_back(static_cast<std::uint8_t>(c));
            lines.push_back({number++, text});
        }
    }
    const Bytes prg = testprg::Program(lines);
    ProgramImage image;
    FillFromBuffer(image, prg);
    ASSERT_TRUE(ChkPrg(image).status.ok());
    for (const LetterCase letters : {LetterCase::Lower, LetterCase::Upper}) {
        const TokenizedText back = TokenizeText(ProgramText(image, letters), {.letters = letters});
        ASSERT_TRUE(back.status.ok()) << back.status.message().text;
        EXPECT_EQ(back.bytes, prg);
    }
}

}  // namespace
