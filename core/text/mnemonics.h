#pragma once
// The {names} of PETSCII bytes in the plain-text form of a listing: control
// codes, colours and keyboard graphics as the common Commodore listing tools
// spell them, plus the older spellings people still type ({RVS ON}, {PI}).
// One table serves both directions; names are matched without regard to case.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace listavo {

struct Mnemonic {
    std::string_view name;
    std::uint8_t byte;
    // The spelling the text writer uses for the byte; others are only read.
    bool preferred;
};

std::span<const Mnemonic> Mnemonics();

// Which machine's colour keys the colour names follow. Only {lgrn} and {lblu}
// differ: C64 listings use them for 0x99 and 0x9A.
enum class ColourNames { Plus4, C64 };

// The name the writer uses for `b`, or empty when `b` is written as {$xx}.
std::string_view MnemonicFor(std::uint8_t b, ColourNames colours = ColourNames::Plus4);

// The byte a name inside braces stands for (letter case ignored).
std::optional<std::uint8_t> ByteForMnemonic(std::string_view name, ColourNames colours = ColourNames::Plus4);

}  // namespace listavo
