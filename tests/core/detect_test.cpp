// Automatic detection: which machine a program was saved on, and the reason
// given for it, from the chips it uses, its tokens and its load address.
#include <gtest/gtest.h>

#include <memory>

#include "image/program_image.h"
#include "machine/machine.h"
#include "test_programs.h"
#include "text/text_reader.h"

namespace {

using namespace listavo;
using testprg::Bytes;
using testprg::Hex;

Detection DetectIn(const Bytes& prg) {
    const auto image = std::make_unique<ProgramImage>();
    FillFromBuffer(*image, prg);
    return Detect(*image);
}

Bytes Typed(const char* text, std::uint16_t load, Dialect dialect) {
    const TokenizedText t = TokenizeText(text, {.loadAddress = load, .dialect = dialect});
    EXPECT_TRUE(t.status.ok()) << text;
    return t.bytes;
}

TEST(Detect, FindsTheMachineByWhatTheProgramDoes) {
    struct Case {
        const char* what;
        const char* text;
        std::uint16_t load;
        Dialect typedAs;
        Machine expected;
        const char* reason;
    };
    const Case cases[] = {
        // $1001 is the Plus/4's and an unexpanded VIC-20's: the VIC-20's chips tell.
        {"VIC chip", "10 poke 36879,8:print\"hi\"\n", 0x1001, Dialect::Basic2, Machine::Vic20, "pokes the VIC chip"},
        {"blanks in the number", "10 poke 36 879,8\n", 0x1001, Dialect::Basic2, Machine::Vic20, "pokes the VIC chip"},
        {"colour memory", "10 poke 38400,1\n", 0x1001, Dialect::Basic2, Machine::Vic20, "pokes colour memory"},
        {"screen", "10 a=peek(7680)\n", 0x1001, Dialect::Basic2, Machine::Vic20, "peeks the screen"},
        {"joystick", "10 wait 37137,32\n", 0x1001, Dialect::Basic2, Machine::Vic20, "waits on the VIAs"},
        {"a variable", "10 v=36878:pokev,15\n", 0x1001, Dialect::Basic2, Machine::Vic20, "addresses the VIC chip"},
        {"a loop", "10 for i=0 to 36879\n", 0x1001, Dialect::Basic2, Machine::Vic20, "addresses the VIC chip"},
        {"VIC-20 with 3K", "10 poke 36879,8\n", 0x0401, Dialect::Basic2, Machine::Vic20, "pokes the VIC chip"},
        // Memory elsewhere is plain memory: a number merely named there tells nothing.
        {"memory named", "10 t=7680:c=38400\n", 0x1001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"nothing else", "10 print 1\n", 0x1001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"in a string", "10 print\"poke 36879,8\"\n", 0x1001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"in DATA", "10 data 36879:print\n", 0x1001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"in a remark", "10 rem poke 36879,8\n", 0x1001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"a fraction", "10 a=36879.5\n", 0x1001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"too large", "10 poke 536879,8\n", 0x1001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"PET", "10 poke 59468,14\n", 0x0401, Dialect::Basic2, Machine::Pet, "pokes the I/O chips"},
        {"PET by address", "10 print\n", 0x0401, Dialect::Basic2, Machine::Pet, "by its load address"},
        {"VIC-20 with 8K", "10 print\n", 0x1201, Dialect::Basic2, Machine::Vic20, "by its load address"},
        // $4001 is where BASIC starts after GRAPHIC, on a Plus/4 or a C128.
        // The C65's BASIC 10 has BANK too; $4001 is no C65's address.
        {"C128 after GRAPHIC", "10 graphic 1:bank 15\n", 0x4001, Dialect::Basic7, Machine::C128, "by its load address"},
        {"C128's MMU", "10 poke 54528,0\n", 0x4001, Dialect::Basic2, Machine::C128, "pokes the MMU"},
        {"C128's VDC", "10 poke 54784,12\n", 0x1001, Dialect::Basic2, Machine::C128, "pokes the VDC chip"},
        {"C64 at $4001", "10 poke 53280,0:poke 53281,0\n", 0x4001, Dialect::Basic2, Machine::C64,
         "pokes the VIC-II chip"},
        {"C64 at $1001", "10 s=54272:pokes+24,15\n", 0x1001, Dialect::Basic2, Machine::C64, "addresses the SID chip"},
        {"C64's hex", "10 poke $d020,0\n", 0x1001, Dialect::Basic2, Machine::C64, "pokes the VIC-II chip"},
        {"nothing at $4001", "10 print\n", 0x4001, Dialect::Basic2, Machine::Plus4, "by its load address"},
        {"a C128 at its own", "10 poke 53280,0\n", 0x1C01, Dialect::Basic2, Machine::C128, "by its load address"},
        // A Plus/4 program at the C64's address: the C64 has none of its keywords.
        {"Plus/4 at $0801", "10 color 0,1:graphic 1\n20 do:loop\n", 0x0801, Dialect::Basic35, Machine::Plus4,
         "tokens $E7, $DE, $EB"},
        {"TED", "10 poke 65301,0\n", 0x0801, Dialect::Basic2, Machine::Plus4, "pokes the TED chip"},
        {"TED in hex", "10 poke dec(\"ff15\"),0\n", 0x1001, Dialect::Basic35, Machine::Plus4, "pokes the TED chip"},
        {"C65 and MEGA65", "10 print\n", 0x2001, Dialect::Basic2, Machine::C65, "by its load address"},
        {"nowhere", "10 print\n", 0x3001, Dialect::Basic2, Machine::Plus4, "by default"},
    };
    for (const Case& c : cases) {
        const Detection d = DetectIn(Typed(c.text, c.load, c.typedAs));
        EXPECT_EQ(Info(d.machine).key, Info(c.expected).key) << c.what;
        EXPECT_EQ(d.reason, c.reason) << c.what;
    }
}

TEST(Detect, AnExtensionOnlyWhenItsTokensLeaveNoDoubt) {
    // Simons' BASIC's CIRCLE ($64 $42) beside a C64 SID poke.
    const Bytes simons = testprg::Program({{10, Hex("64 42 31 30")}, {20, Hex("97 35 34 32 39 36 2C 31 35")}}, 0x0801);
    EXPECT_EQ(DetectIn(simons).machine, Machine::Simons);
    EXPECT_EQ(DetectIn(simons).reason, "token $64 42");
    // The same with a token Simons' BASIC lacks ($CC, after PRINT): the C64's own BASIC.
    std::vector<testprg::Line> lines = {{10, Hex("64 42 31 30 3A 99 CC")}};
    EXPECT_EQ(DetectIn(testprg::Program(lines, 0x0801)).machine, Machine::C64);
}

TEST(Detect, AFewStrayBytesRuleNoMachineOut) {
    // Shifted letters typed outside a string read as tokens no C64 has; in
    // one line of many, or not where a statement begins, they stay a C64's.
    std::vector<testprg::Line> lines;
    for (unsigned n = 1; n <= 20; ++n) lines.push_back({n, Hex("99 22 41 22")});
    lines.push_back({30, Hex("8B 41 B2 31 A7 D2 D5 CE")});  // IF A=1 THEN {RUN shifted}
    EXPECT_EQ(DetectIn(testprg::Program(lines, 0x0801)).machine, Machine::C64);
    EXPECT_EQ(DetectIn(testprg::Program({{10, Hex("99 CC")}}, 0x0801)).machine, Machine::C64);
    // At the start of a statement in every line they do.
    EXPECT_EQ(DetectIn(testprg::Program({{10, Hex("D2 D5 CE")}}, 0x0801)).machine, Machine::Plus4);
}

// A VIC-20 program with Super Expander keywords, which BASIC 3.5 reads as
// other keywords ($CD GRAPHIC as RCLR, $D2 COLOR as HEX$): its VIC chip tells.
TEST(Detect, SuperExpanderProgramsAreTheVic20s) {
    const Bytes prg = testprg::Program({{10, Hex("CD 20 32 3A D2 20 31 2C 31 2C 30 2C 30")},
                                        {20, Hex("CF 20 31 2C 35 30 2C 35 30 2C 32 30 3A D0 20 31 2C 30 2C 30")},
                                        {30, Hex("97 20 33 36 38 37 39 2C 38")}},
                                       0x1001);
    EXPECT_EQ(Info(DetectIn(prg).machine).label, "VIC-20");
}

// The largest program a file holds, at $1001, with BASIC 3.5's TRAP and a
// POKE 53280: no C128 holds it, so the C128's VIC-II tells nothing.
TEST(Detect, ChipsOfAMachineTooSmallForTheProgramTellNothing) {
    EXPECT_EQ(DetectIn(testprg::LargestDenseProgram()).machine, Machine::Plus4);
}

TEST(Detect, LoadAddressesAloneAsBefore) {
    EXPECT_EQ(MachineForLoadAddress(0x1001), Machine::Plus4);
    EXPECT_EQ(MachineForLoadAddress(0x0801), Machine::C64);
    EXPECT_EQ(MachineForLoadAddress(0x1C01), Machine::C128);
    EXPECT_EQ(MachineForLoadAddress(0x0401), Machine::Pet);
    EXPECT_EQ(MachineForLoadAddress(0x1201), Machine::Vic20);
    EXPECT_EQ(MachineForLoadAddress(0x4001), Machine::Plus4);
    // A chain that links back on itself ends the look.
    EXPECT_EQ(DetectIn(Hex("01 10 01 10 0A 00 97 33 36 38 37 39 00 00 00")).machine, Machine::Vic20);
}

}  // namespace
