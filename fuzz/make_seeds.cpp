// Writes the fuzzer's seed inputs: small real-looking programs, edge cases and
// programs at the largest accepted size, each behind the option byte and the
// name that the fuzz target reads first.
#include <cstdio>
#include <string>

#include "test_programs.h"

using testprg::Hex;

namespace {

// Puts the option byte, the name's length and the name before the program, in the order the fuzz
// target reads them. Names must stay under 16 bytes: the target takes the length modulo 16 and the
// dialect from the high bits, so a length of 16 would read as an empty name and dialect 1.
testprg::Bytes Seed(std::uint8_t optionBits, const std::string& name, const testprg::Bytes& prg) {
    testprg::Bytes out = {optionBits, static_cast<std::uint8_t>(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), prg.begin(), prg.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const testprg::Bytes largest = testprg::LargestDenseProgram();
    testprg::Bytes cutLargest = largest;  // the end marker and a line's end cut off
    cutLargest.resize(cutLargest.size() - 3);
    // The first number sets the page options bit by bit: 0x1D is 16 + 8 + 4 + 1, so line breaks,
    // highlighting and links are on and indenting is off. In "zero-inside" the link $1009 less the
    // load address $1001 plus 2 gives offset 10, the end marker, though the line's text already
    // meets a zero at offset 7.
    const std::pair<const char*, testprg::Bytes> seeds[] = {
        {"print", Seed(0xFF, "p", testprg::Program({{10, Hex("99 22 93 1C 48 49 12 A6 22 3A 89 31 30")}}))},
        {"remark", Seed(0x0F, "r<&>", testprg::Program({{0, Hex("8F 20 22 41 89 22 89 20 31 30")},
                                                        {5, Hex("8B A8 41 A7 8F FF")}}))},
        {"jumps", Seed(0x1D, "j", testprg::Program({{10, Hex("91 58 89 31 30 2C 32 30")}, {20, Hex("CB A4 31 30 30")},
                                                    {30, Hex("8A 20 31 20 30")}, {40, Hex("A1 F9 41 24")}}))},
        {"same-number", Seed(0x0D, "d", testprg::Program({{10, Hex("89 31 30")}, {10, Hex("99")},
                                                          {65535, Hex("89 36 35 35 33 35")}}))},
        {"control-name", Seed(0xAC, std::string("a\x01\x1b[2J\n\x7f", 8), testprg::Program({{1, Hex("99")}}))},
        {"empty", Seed(0x00, "", Hex("01 10 00 00"))},
        {"zero-inside", Seed(0x33, "z", Hex("01 10 09 10 0A 00 41 00 42 00 00 00"))},
        {"open-string", Seed(0x0C, "o", testprg::Program({{1, Hex("99 22 41")}}, 0x0801))},
        {"largest", Seed(0xFF, "big", largest)},
        {"largest-plain", Seed(0x20, "big", largest)},
        {"largest-cut", Seed(0x0D, "cut", cutLargest)},
    };
    for (const auto& [name, bytes] : seeds) {
        std::FILE* f = std::fopen((dir + "/" + name + ".seed").c_str(), "wb");
        if (!f) return 1;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Closing comes first in the test so that the file is closed even after a short write;
        // buffered bytes may also fail only here.
        if (std::fclose(f) != 0 || !written) return 1;
    }
    return 0;
}
