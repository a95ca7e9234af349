#pragma once
// A character generator as the machine holds it, for drawing in its own pixels.

#include <cstdint>
#include <span>

#include "charmap/petscii.h"

namespace listavo {

// 128 glyphs of each set in screen-code order, 8 bytes a glyph, top row first,
// the leftmost pixel in the high bit; screen codes $80-$FF are the inverse of
// the code $80 below, as the machine draws them. Another machine's sets plug
// in by handing over their bytes; the renderers know no set by name.
struct CharacterSet {
    static constexpr std::size_t kSetBytes = 128 * 8;
    std::span<const std::uint8_t> upper;  // upper case and graphics
    std::span<const std::uint8_t> lower;  // lower and upper case

    // Each machine's two sets one after the other, the Plus/4's first, as the
    // font build writes them; empty spans when `bytes` is too short.
    static CharacterSet FromBytes(std::span<const std::uint8_t> bytes, Glyphs glyphs = Glyphs::Plus4) {
        const std::size_t at = glyphs == Glyphs::C64 ? 2 * kSetBytes : 0;
        if (bytes.size() < at + 2 * kSetBytes) return {};
        return {bytes.subspan(at, kSetBytes), bytes.subspan(at + kSetBytes, kSetBytes)};
    }

    bool valid() const { return upper.size() == kSetBytes && lower.size() == kSetBytes; }

    std::uint8_t Row(bool lowerCase, std::uint8_t screenCode, int row) const {
        const std::uint8_t bits = (lowerCase ? lower : upper)[(screenCode & 0x7F) * 8u + static_cast<unsigned>(row)];
        return screenCode & 0x80 ? static_cast<std::uint8_t>(~bits) : bits;
    }
};

}  // namespace listavo
