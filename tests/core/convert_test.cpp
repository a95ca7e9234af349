// The conversion layer every face loads through, and the outputs table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/load.h"
#include "convert/outputs.h"
#include "listing/listing.h"
#include "media/media_image.h"
#include "media_writer.h"
#include "test_programs.h"

namespace {

using namespace listavo;
using testprg::Bytes;

// Each line loses its colour markers and gains a "\n", so a listing of one line compares as one
// string that ends in "\n".
std::string Listed(const LoadedProgram& p) {
    std::string out;
    for (const ListingLine& line : p.listing) out += StripMarkers(line) + "\n";
    return out;
}

// The listed text is the same for every machine here, so it can't tell whether BANK became a
// token. The stored bytes can: a C128 text holds $FE $02, the others hold the letters B, A, N, K.
// Auto has no load address to go by in a typed text, and the expected result is the Plus/4 at
// $1001.
TEST(ConvertLoadTest, ATextListingIsTokenizedForTheMachineChosen) {
    const std::string text = "10 bank 15:graphic 1\n";
    struct Case {
        Machine choice;
        Machine listedAs;
        std::uint16_t loadAddress;
        std::uint8_t firstByte;
    } cases[] = {
        // BANK is a C128 keyword only ($FE $02): BASIC 3.5 keeps it as letters.
        {Machine::C128, Machine::C128, 0x1C01, 0xFE},
        {Machine::Auto, Machine::Plus4, 0x1001, 'B'},
        {Machine::Plus4, Machine::Plus4, 0x1001, 'B'},
    };
    for (const Case& c : cases) {
        Options o;
        o.machine = c.choice;
        const LoadedProgram p = Load(ProgramSource::Text(text, "t.txt"), o);
        // The image is read through its pointer below, so a failed load has to end the test here.
        ASSERT_TRUE(p.Loaded()) << p.status.message().text;
        EXPECT_EQ(p.machine, c.listedAs);
        EXPECT_EQ(p.image->LoadAddress(), c.loadAddress);
        // Index 6 is the first byte of the line's text: two bytes of load address, two of link and
        // two of line number come before it.
        EXPECT_EQ(p.image->bytes[6], c.firstByte) << int(c.choice);
        EXPECT_EQ(Listed(p), "10 BANK 15:GRAPHIC 1\n");
    }
    // A refused text is named.
    const LoadedProgram bad = Load(ProgramSource::Text("10 print \"{nope}\"\n", "bad.txt"), Options{});
    // {nope} is no known mnemonic, so the text can't be tokenized, and the message starts with the
    // name given to the source.
    EXPECT_FALSE(bad.Loaded());
    EXPECT_TRUE(bad.status.message().text.starts_with("bad.txt: ")) << bad.status.message().text;
}

// Each row breaks one rule and expects the code for just that rule. $01 $10 is the load address
// $1001; a zero link after it means a program without lines, while the link $0001 points below the
// program and is no chain.
TEST(ConvertLoadTest, RefusalsCarryTheirCodeAndSubject) {
    std::vector<testprg::Line> lines;
    // With link, number and closing zero each line takes 95 bytes, so the 400 lines come to
    // 38,000. The numbers 0 to 399 rise, which leaves the size as the only ground for refusal.
    for (unsigned n = 0; n < 400; ++n) lines.push_back({n, Bytes(90, 0x41)});
    struct Case {
        const char* what;
        Bytes bytes;
        Machine machine;
        Code code;
        const char* subject;
    } cases[] = {
        {"three bytes", {0x01, 0x10, 0x00}, Machine::Auto, Code::TooShort, ""},
        {"past the Plus/4's memory", Bytes(60672, 0x41), Machine::Auto, Code::TooLarge, ""},
        {"past a PET's memory", testprg::Program(lines, 0x0401), Machine::Auto, Code::TooLargeForMachine, "a PET"},
        {"no line", {0x01, 0x10, 0x00, 0x00}, Machine::Auto, Code::EmptyProgram, ""},
        {"a broken link", {0x01, 0x10, 0x01, 0x00}, Machine::Auto, Code::NotBasic, ""},
        {"falling numbers", testprg::Program({{20, Bytes{0x99}}, {10, Bytes{0x99}}}), Machine::Auto,
         Code::LineNumbersFall, ""},
    };
    for (const Case& c : cases) {
        Options o;
        o.machine = c.machine;
        const LoadedProgram p = Load(ProgramSource::Program(c.bytes), o);
        EXPECT_FALSE(p.Loaded()) << c.what;
        EXPECT_EQ(p.status.code(), c.code) << c.what;
        // The subject is the part of the message that varies. Of these rows only the machine's
        // size limit fills it, with "a PET"; the others must leave it empty.
        EXPECT_EQ(p.status.subject(), c.subject) << c.what;
    }
    // A file that can't be found comes back as a status like the other refusals, on a program that
    // isn't loaded.
    EXPECT_EQ(LoadFile("/no/such/file.prg", Options{}).status.code(), Code::FileNotFound);
    // Empty is said as information, every other refusal as an error.
    EXPECT_EQ(Wording(Code::EmptyProgram, {}, {}).kind, MessageKind::Information);
    EXPECT_EQ(Wording(Code::NotBasic, {}, {}).kind, MessageKind::Error);
}

// The program is loaded once and then judged four times in all, each time from the bytes kept in
// p, since Rejudge gets no source. A refusal must therefore drop the listing but keep the bytes,
// or the last change back to the Plus/4 could not succeed.
TEST(ConvertLoadTest, AMachineChangeJudgesTheBytesReadAgain) {
    // Larger than a PET's BASIC memory, small enough for a Plus/4.
    std::vector<testprg::Line> lines;
    for (unsigned n = 0; n < 400; ++n) lines.push_back({n, Bytes(90, 0x41)});
    const Bytes big = testprg::Program(lines, 0x0401);
    Options o;
    o.machine = Machine::Plus4;
    LoadedProgram p = Load(ProgramSource::Program(big), o);
    ASSERT_TRUE(p.Loaded());
    o.machine = Machine::Pet;
    Rejudge(p, o);
    EXPECT_FALSE(p.Loaded());
    // No lines of the Plus/4 listing may remain after the refusal.
    EXPECT_TRUE(p.listing.empty());
    o.machine = Machine::Auto;
    Rejudge(p, o);
    // Auto goes by the load address $0401 and so arrives at the PET, whose memory is too small; it
    // doesn't search for a machine that would hold the program.
    EXPECT_FALSE(p.Loaded()) << "its load address says PET";
    o.machine = Machine::Plus4;
    Rejudge(p, o);
    EXPECT_TRUE(p.Loaded());
    EXPECT_EQ(p.listing.size(), 400u);
}

// The verdicts stand in directory order, so index 0 is BIG, 1 is SMALL and 2 is NOTES. Both
// programs load at $1001, yet with the PET chosen its memory limit decides, not the address.
TEST(ConvertLoadTest, ImageEntriesAreJudgedForTheMachineChosen) {
    std::vector<testprg::Line> lines;
    for (unsigned n = 0; n < 400; ++n) lines.push_back({n, Bytes(90, 0x41)});
    testprg::DiskWriter w(testprg::DiskWriter::Kind::D64, "DISK");
    w.AddFile("BIG", testprg::Program(lines, 0x1001));
    w.AddFile("SMALL", testprg::Program({{10, testprg::Hex("99")}}, 0x1001));
    // $81 is the directory's type byte for a closed SEQ file. The type alone refuses the entry,
    // whatever its bytes are.
    w.AddFile("NOTES", Bytes(10, 0x41), 0x81);
    const Media media{MediaKind::D64, "d.d64", w.bytes()};
    const Directory dir = ReadDirectory(media);
    ASSERT_EQ(dir.entries.size(), 3u);

    const std::vector<EntryVerdict> any = JudgeEntries(media, dir, Machine::Auto);
    EXPECT_TRUE(any[0].openable);
    EXPECT_TRUE(any[1].openable);
    EXPECT_FALSE(any[2].openable);
    EXPECT_EQ(any[2].reason, "a SEQ file, not a BASIC program.");

    const std::vector<EntryVerdict> pet = JudgeEntries(media, dir, Machine::Pet);
    EXPECT_FALSE(pet[0].openable);
    EXPECT_EQ(pet[0].reason, "not a BASIC program (too large for a PET).");
    EXPECT_TRUE(pet[1].openable);
    // The verdict names the machine chosen, though $1001 is not a PET's load address.
    EXPECT_EQ(pet[1].machine, Machine::Pet);
}

// Looking at every byte is enough, because $EE and $EF occur in valid UTF-8 only as the first byte
// of a character. The line character E2 94 80 passes, EF A3 BF is found, and EF A4 80, just past
// the range, is not. The bound is written i + 2 < size so that a text shorter than two bytes can't
// wrap below zero.
bool HasPrivateUse(const std::string& utf8) {
    // U+E000..U+F8FF are EE 80 80 .. EF A3 BF in UTF-8.
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]), b1 = static_cast<unsigned char>(utf8[i + 1]);
        if (b0 == 0xEE || (b0 == 0xEF && b1 <= 0xA3)) return true;
    }
    return false;
}

// Byte $12 is reverse on and has no character, so it is written {rvon}; $60 has one, U+2500, and
// is written as E2 94 80. Markdown stays uncoloured even with highlighting on, and the blank after
// PRINT comes from the listing, as the stored bytes are 99 22.
TEST(OutputsTest, ForumAndMarkdownTextsNameWhatUnicodeCannotDraw) {
    struct Case {
        OutputKind kind;
        bool highlighting;
        std::string expected;
    } cases[] = {
        {OutputKind::BBCode, true,
         "[color=#008000]10[/color] [color=#0000ff]PRINT[/color] [color=#800000]\"{rvon}A\xE2\x94\x80\"[/color]\n"
         "[color=#008000]20[/color] [color=#0000ff]GOTO[/color] [color=#008000]10[/color]\n"},
        {OutputKind::BBCode, false, "10 PRINT \"{rvon}A\xE2\x94\x80\"\n20 GOTO 10\n"},
        {OutputKind::Markdown, true, "```\n10 PRINT \"{rvon}A\xE2\x94\x80\"\n20 GOTO 10\n```\n"},
    };
    for (const Case& c : cases) {
        Options o;
        o.indented = false;
        o.syntaxHighlighting = c.highlighting;
        // A string of reverse on, a letter and a horizontal line; a jump.
        const LoadedProgram p = Load(ProgramSource::Program(testprg::Program(
                                         {{10, testprg::Hex("99 22 12 41 60 22")}, {20, testprg::Hex("89 31 30")}})),
                                     o);
        ASSERT_TRUE(p.Loaded());
        const OutputBytes out = MakeOutput(c.kind, {p, "x", o});
        ASSERT_TRUE(out.status);
        EXPECT_EQ(out.bytes, c.expected) << OutputFor(c.kind).flag;
        EXPECT_FALSE(HasPrivateUse(out.bytes));
    }
}

// A page with a window of lines: those lines as the whole page has them (the
// ids of numbers that lines before it took stay taken), every other line
// empty, and as many lines as the whole page, under every option that shapes
// the lines.
TEST(OutputsTest, APageWindowWritesItsLinesAsTheWholePageDoes) {
    // Empty lines are kept, since blanked lines must still count, and anything after the last
    // "\r\n" is dropped: "a\r\n\r\nb" gives "a" and "".
    const auto split = [](const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    };
    // Line 20 twice: only the first may take the id "L20", which is before the window.
    const LoadedProgram p = Load(
        ProgramSource::Program(testprg::Program({{10, testprg::Hex("89 32 30")},
                                                 {20, testprg::Hex("99 22 41 22")},
                                                 {20, testprg::Hex("8D 31 30")},
                                                 {30, testprg::Hex("89 32 30")},
                                                 {40, testprg::Hex("80")}})),
        Options{});
    ASSERT_TRUE(p.Loaded());
    Options xref, plain;
    xref.xref = xref.withProgram = true;
    plain.links = plain.indented = plain.syntaxHighlighting = false;
    for (const Options& o : {Options{}, xref, plain}) {
        const std::vector<std::string> whole = split(MakeOutput(OutputKind::Page, {p, "x", o}).bytes);
        OutputRequest request{p, "x", o};
        request.pageLines = {2, 2};
        const std::vector<std::string> window = split(MakeOutput(OutputKind::Page, request).bytes);
        ASSERT_EQ(window.size(), whole.size());
        // The first program line shares its page line with the <pre tag, and each further program
        // line takes one page line.
        const std::size_t first = static_cast<std::size_t>(
            std::find_if(whole.begin(), whole.end(), [](const std::string& l) { return l.starts_with("<pre"); }) -
            whole.begin());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const bool listed = i >= first && i < first + p.listing.size();
            // Testing listed first keeps i - first from wrapping for the lines above the listing.
            const bool inWindow = listed && i - first >= 2 && i - first < 4;
            // With five program lines, first + 0, + 1 and + 4 must be empty, while first + 2, + 3
            // and all that surrounds the listing must equal the whole page.
            EXPECT_EQ(window[i], listed && !inWindow ? std::string() : whole[i]) << "line " << i;
        }
        EXPECT_EQ(window[first + 2].find("id=\"L20\""), std::string::npos) << window[first + 2];
    }
}

}  // namespace
