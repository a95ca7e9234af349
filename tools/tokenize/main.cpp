// listavo-tokenize SOURCE.bas OUT.prg [LOAD-ADDRESS]
// Builds a .prg from BASIC source text; see tokenizer.h for the text format.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tokenizer.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: listavo-tokenize SOURCE.bas OUT.prg [LOAD-ADDRESS, default 0x1001]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::uint16_t load = listavo::tokenize::kDefaultLoadAddress;
    if (argc == 4) load = static_cast<std::uint16_t>(std::stoul(argv[3], nullptr, 0));
    try {
        const auto prg = listavo::tokenize::TokenizeProgram(source, load);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(prg.data()), static_cast<std::streamsize>(prg.size()));
        if (!out.flush()) {
            std::cerr << argv[2] << ": cannot write\n";
            return 1;
        }
    } catch (const listavo::tokenize::SourceError& e) {
        std::cerr << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
