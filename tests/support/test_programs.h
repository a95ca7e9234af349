#pragma once
// Builds .prg images for tests, benchmarks and the fuzz seeds.

#include <cstdint>
#include <string>
#include <vector>

namespace testprg {

using Bytes = std::vector<std::uint8_t>;

struct Line {
    unsigned number;
    Bytes text;  // tokenized text without the closing zero
};

// Load address, linked lines, end marker: a well-formed program.
Bytes Program(const std::vector<Line>& lines, std::uint16_t loadAddress = 0x1001);

// Bytes from a hex string such as "99 22 41 22" (blanks ignored).
Bytes Hex(const std::string& hex);

// Exactly 60671 bytes (the largest file accepted) of dense tokenized lines
// with strings, control codes, remarks and jumps.
Bytes LargestDenseProgram();

// The two worst shapes for the preview, each near the largest file: 252 lines
// of 240 bytes packed with strings, keywords and jump targets (about 100 spans
// a line); and as many one-keyword lines as fit (10111).
Bytes LongSpanDenseLines();
Bytes ManyShortLines();

}  // namespace testprg
