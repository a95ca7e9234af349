// Writes the fuzzer's seed programs: small real-looking programs and edge cases.
#include <cstdio>
#include <string>

#include "test_programs.h"

using testprg::Hex;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const std::pair<const char*, testprg::Bytes> seeds[] = {
        {"print", testprg::Program({{10, Hex("99 22 93 1C 48 49 12 A6 22 3A 89 31 30")}})},
        {"remark", testprg::Program({{0, Hex("8F 20 22 41 89 22 89 20 31 30")}, {5, Hex("8B A8 41 A7 8F FF")}})},
        {"jumps", testprg::Program({{10, Hex("91 58 89 31 30 2C 32 30")}, {20, Hex("CB A4 31 30 30")},
                                    {30, Hex("8A 20 31 20 30")}, {40, Hex("A1 F9 41 24")}})},
        {"empty", Hex("01 10 00 00")},
        {"zero-inside", Hex("01 10 09 10 0A 00 41 00 42 00 00 00")},
        {"open-string", testprg::Program({{1, Hex("99 22 41")}}, 0x0801)},
    };
    for (const auto& [name, bytes] : seeds) {
        std::FILE* f = std::fopen((dir + "/" + name + ".prg").c_str(), "wb");
        if (!f) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return 0;
}
