// Writes the image fuzzer's seeds: small disks in its patch notation, a tape
// and a PC64 file, each holding a BASIC program and something that is not one.
#include <cstdio>
#include <string>

#include "media_writer.h"
#include "test_programs.h"

using testprg::Bytes;
using testprg::Hex;

namespace {

// Every sector of `disk` that holds anything, as patches.
Bytes AsPatches(std::uint8_t selector, const Bytes& disk) {
    // The fuzz target takes the first byte modulo 5 as the format; a size byte of 0 keeps the
    // standard layout at its exact size.
    Bytes out = {selector, 0};
    for (std::size_t s = 0; s * 256 < disk.size(); ++s) {
        // The target patches onto zeros, so trailing zeros can go: a sector whose last nonzero
        // byte is at offset 9 gives 10, a blank one gives 0 and no patch.
        std::size_t used = 256;
        while (used > 0 && disk[s * 256 + used - 1] == 0) --used;
        if (used == 0) continue;
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>(s >> 8));
        // Stored less one so that 1 to 256 fits a byte: 256 goes out as 255 and the target adds
        // the one back. Zero would wrap, hence the skip above.
        out.push_back(static_cast<std::uint8_t>(used - 1));
        out.insert(out.end(), disk.begin() + static_cast<std::ptrdiff_t>(s * 256),
                   disk.begin() + static_cast<std::ptrdiff_t>(s * 256 + used));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const Bytes prg = testprg::Program({{10, Hex("99 22 93 1C 48 49 12 A6 22 3A 89 31 30")}, {20, Hex("80")}});
    const Bytes code = Hex("00 C0 A9 00 60");
    testprg::DiskWriter d64(testprg::DiskWriter::Kind::D64, "SEED");
    d64.AddFile("HELLO", prg);
    d64.AddFile("CODE", code);
    d64.AddFile("TEXT", Bytes(300, 0x41), 0x81);
    testprg::DiskWriter d81(testprg::DiskWriter::Kind::D81, "SEED");
    d81.AddFile("HELLO", prg);
    d81.AddFile("LONG", testprg::Program({{1, Bytes(250, 0x41)}, {2, Bytes(250, 0x42)}}));
    const std::pair<const char*, Bytes> seeds[] = {
        {"d64", AsPatches(0, d64.bytes())},
        {"d81", AsPatches(2, d81.bytes())},
        {"t64", [&] {
             // The load address is passed apart from the data, so the program's own first two
             // bytes are left off. The 3 put in front picks T64 in the target's format table.
             Bytes t = testprg::TapeImage("SEED", {{"HELLO", 0x1001, Bytes(prg.begin() + 2, prg.end())}});
             t.insert(t.begin(), 3);
             return t;
         }()},
        {"p00", [&] {
             Bytes p = testprg::Pc64File("HELLO", prg);
             p.insert(p.begin(), 4);
             return p;
         }()},
    };
    for (const auto& [name, bytes] : seeds) {
        std::FILE* f = std::fopen((dir + "/" + name + ".img").c_str(), "wb");
        if (!f) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return 0;
}
