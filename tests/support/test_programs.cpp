/*
 * Builds tokenized programs in memory, from a handful of lines up to the largest file size.
 * Program does the layout for the others: they gather Line values, mostly spelled through Hex, and
 * it adds the load address, links, line numbers and zeros. The big builders therefore count 5
 * extra bytes a line and 4 for the whole file.
 */
#include "test_programs.h"

#include <stdexcept>

namespace testprg {

Bytes Program(const std::vector<Line>& lines, std::uint16_t loadAddress) {
    Bytes out = {static_cast<std::uint8_t>(loadAddress & 0xFF), static_cast<std::uint8_t>(loadAddress >> 8)};
    unsigned address = loadAddress;
    for (const Line& l : lines) {
        // A line's link is the address of the line after it: at 0x1001 with one byte of text, 4 +
        // 1 + 1 gives 0x1007.
        address += 4 + static_cast<unsigned>(l.text.size()) + 1;
        out.push_back(static_cast<std::uint8_t>(address & 0xFF));
        out.push_back(static_cast<std::uint8_t>((address >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(l.number & 0xFF));
        out.push_back(static_cast<std::uint8_t>((l.number >> 8) & 0xFF));
        out.insert(out.end(), l.text.begin(), l.text.end());
        out.push_back(0);
    }
    // A link of zero ends the program.
    out.push_back(0);
    out.push_back(0);
    return out;
}

Bytes Hex(const std::string& hex) {
    Bytes out;
    int nibbles = 0;
    unsigned v = 0;
    for (char c : hex) {
        if (c == ' ') continue;
        const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) throw std::invalid_argument("bad hex: " + hex);
        v = v * 16 + static_cast<unsigned>(d);
        if (++nibbles == 2) {
            out.push_back(static_cast<std::uint8_t>(v));
            nibbles = 0;
            v = 0;
        }
    }
    return out;
}

Bytes LargestDenseProgram() {
    constexpr std::size_t kTarget = 60671;
    const Bytes kinds[] = {
        // PRINT "{CLR}{RED}HELLO{RVS ON}<graphics>":GOTO 100
        Hex("99 22 93 1C 48 45 4C 4C 4F 12 A6 B0 DE FF 22 3A 89 31 30 30"),
        // IF A=1 THEN GOSUB 200:REM CHECK "IT"
        Hex("8B 41 B2 31 A7 8D 32 30 30 3A 8F 20 43 48 45 43 4B 20 22 49 54 22"),
        // ON X GOTO 10,20,30:GET KEY A$
        Hex("91 58 89 31 30 2C 32 30 2C 33 30 3A A1 F9 41 24"),
        // FOR I=1 TO 10 STEP 2:POKE 53280,I:NEXT
        Hex("81 49 B2 31 A4 31 30 A9 32 3A 97 35 33 32 38 30 2C 49 3A 82"),
        // GO TO 1000:TRAP 500:RESUME 10
        Hex("CB A4 31 30 30 30 3A D7 35 30 30 3A D6 31 30"),
    };
    std::vector<Line> lines;
    std::size_t size = 2 + 2;  // load address, end marker
    unsigned number = 0;
    for (std::size_t k = 0;; ++k) {
        const Bytes& t = kinds[k % std::size(kinds)];
        // Counts this line, then 5 bytes around the filler and 1 for its REM token, so the filler
        // always fits.
        if (size + 5 + t.size() + 5 + 1 > kTarget) break;  // leave room for the filler line
        lines.push_back({number, t});
        size += 5 + t.size();
        number += 1;
    }
    // A remark fills the rest exactly.
    Bytes filler = {0x8F};
    while (size + 5 + filler.size() < kTarget) filler.push_back(0x2A);
    lines.push_back({number, filler});
    Bytes prg = Program(lines);
    if (prg.size() != kTarget) throw std::logic_error("dense program has the wrong size");
    return prg;
}

Bytes LongSpanDenseLines() {
    const Bytes unit = Hex("22 41 22 3A 89 31 30 3A");  // "A":GOTO10:
    std::vector<Line> lines;
    for (unsigned n = 1; n <= 252; ++n) {
        // The 8-byte unit fits 29 times, 232 bytes, and three colons make up the 235. 252 lines of
        // 240 bytes and 4 more come to 60484.
        Bytes text;
        while (text.size() + unit.size() <= 235) text.insert(text.end(), unit.begin(), unit.end());
        text.resize(235, 0x3A);  // 240 bytes with the line's link, number and zero
        lines.push_back({n * 10, text});
    }
    return Program(lines);
}

Bytes ManyShortLines() {
    std::vector<Line> lines;
    // The test counts the line about to be added, 6 bytes with its one token: 10111 lines make
    // 60670 bytes.
    for (unsigned n = 0; 2 + 2 + (lines.size() + 1) * 6 <= 60671; ++n) lines.push_back({n, Hex("99")});
    return Program(lines);
}

}  // namespace testprg
