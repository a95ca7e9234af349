// listavo-tokenize SOURCE.bas OUT.prg [LOAD-ADDRESS]
// Builds a .prg from BASIC source written as the machine shows it in its
// upper-case/graphics set (upper-case keywords, {CLR}-style names); lines
// that start with ';' are comments.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "text/text_reader.h"

namespace {

// Comment lines become empty lines, so that messages still count lines of the file.
std::string WithoutComments(std::string source) {
    std::string out;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size() - 1;
        if (source[pos] != ';') out.append(source, pos, end - pos);
        out += '\n';
        pos = end + 1;
    }
    return out;
}

}  // namespace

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
    listavo::TokenizeOptions options;
    options.letters = listavo::LetterCase::Upper;
    if (argc == 4) options.loadAddress = static_cast<std::uint16_t>(std::stoul(argv[3], nullptr, 0));
    const listavo::TokenizedText prg = listavo::TokenizeText(WithoutComments(source), options);
    if (!prg.status) {
        std::cerr << argv[1] << ": " << prg.status.message().text << '\n';
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(prg.bytes.data()), static_cast<std::streamsize>(prg.bytes.size()));
    if (!out.flush()) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
