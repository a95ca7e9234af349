/*
 * Finds names for PETSCII bytes and bytes for names, from one constant table. Writing goes through
 * kPreferred, an index built at compile time; reading searches kTable in order. A static_assert
 * checks the table, so an entry that would make either direction ambiguous within a set stops the
 * build.
 */
#include "text/mnemonics.h"

#include <array>

namespace listavo {

namespace {

#include "text/mnemonic_table.inc"

// The order must be that of TextNames: an enumerator's value is the index here and in kPreferred,
// and the bit number in Mnemonic::sets.
constexpr std::string_view kLabels[] = {"Plus/4", "C64", "C128"};
constexpr std::size_t kSetCount = std::size(kLabels);

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

using NameRow = std::array<std::string_view, 256>;

// The writer's names of each set, made once: the text writer asks per byte.
constexpr auto kPreferred = [] {
    std::array<NameRow, kSetCount> names{};
    for (std::size_t s = 0; s < kSetCount; ++s) {
        for (const Mnemonic& m : kTable) {
            // With sets 5, bits 0 and 2, the name goes into the Plus/4 and C128 rows. Bytes
            // without a preferred name keep an empty view, which MnemonicFor passes on.
            if (m.preferred && (m.sets & (1u << s)) != 0) names[s][m.byte] = m.name;
        }
    }
    return names;
}();

// Each set takes one preferred name per byte at most, and the names it reads
// mean one byte each: otherwise what it writes would not come back.
constexpr bool NamesAreUnambiguous() {
    for (std::size_t s = 0; s < kSetCount; ++s) {
        for (const Mnemonic& a : kTable) {
            for (const Mnemonic& b : kTable) {
                if (&a == &b || (a.sets & b.sets & (1u << s)) == 0) continue;
                if (SameIgnoringCase(a.name, b.name)) return false;
                if (a.preferred && b.preferred && a.byte == b.byte) return false;
            }
        }
    }
    return true;
}
static_assert(NamesAreUnambiguous(), "a name set reads a name as two bytes or writes a byte by two names");

}  // namespace

std::span<const Mnemonic> Mnemonics() { return kTable; }

std::string_view NameSetLabel(TextNames n) { return kLabels[static_cast<std::size_t>(n)]; }

std::string_view MnemonicFor(std::uint8_t b, TextNames names) {
    return kPreferred[static_cast<std::size_t>(names)][b];
}

std::optional<NamedByte> ByteForMnemonic(std::string_view name, TextNames names) {
    const std::uint8_t own = NameSetBit(names);
    const Mnemonic* other = nullptr;
    for (const Mnemonic& m : kTable) {
        if (!SameIgnoringCase(m.name, name)) continue;
        // The chosen set wins even when another set's entry comes earlier in the table, so the
        // search can't stop at the first name that fits.
        if ((m.sets & own) != 0) return NamedByte{m.byte, std::nullopt};
        if (other == nullptr) other = &m;
    }
    if (other == nullptr) return std::nullopt;
    // The lowest bit names the foreign set: sets 6 gives C64, not C128.
    for (std::size_t s = 0; s < kSetCount; ++s) {
        if ((other->sets & (1u << s)) != 0) return NamedByte{other->byte, static_cast<TextNames>(s)};
    }
    return std::nullopt;
}

}  // namespace listavo
