#pragma once
// The {names} of PETSCII bytes in the plain-text form of a listing: control
// codes, colours and keyboard graphics as the common Commodore listing tools
// spell them for each machine, plus the older spellings people still type
// ({RVS ON}, {PI}). One table serves both directions; names are matched
// without regard to case.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace listavo {

// Whose keyboard the names follow. The machines share most names; they part
// where a byte means another key or colour: the Plus/4's flash and HELP keys
// and its colours at $97-$9B, the C64's F8 and greys, the C128's HELP at $84.
// A machine row picks one (MachineInfo::names).
enum class TextNames : std::uint8_t { Plus4, C64, C128 };

struct Mnemonic {
    std::string_view name;
    std::uint8_t byte;
    // The spelling the text writer uses for the byte; others are only read.
    bool preferred;
    // Which name sets hold it: a bit for each TextNames value.
    std::uint8_t sets;
};

std::span<const Mnemonic> Mnemonics();

inline constexpr std::uint8_t NameSetBit(TextNames n) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(n)); }

// For messages: "Plus/4", "C64", "C128".
std::string_view NameSetLabel(TextNames n);

// The name the writer uses for `b`, or empty when `b` is written as {$xx}.
std::string_view MnemonicFor(std::uint8_t b, TextNames names = TextNames::Plus4);

// A name inside braces as read for one machine's names.
struct NamedByte {
    std::uint8_t byte;
    // The name is not one of the chosen set but another's, which gave the byte.
    std::optional<TextNames> foreign;
};

// The byte a name inside braces stands for (letter case ignored): the chosen
// set's own meaning first, else the first other set that knows the name.
std::optional<NamedByte> ByteForMnemonic(std::string_view name, TextNames names = TextNames::Plus4);

}  // namespace listavo
