#pragma once
// A character generator as the machine holds it, for drawing in its own pixels.

#include <cstdint>
#include <span>

namespace listavo {

// 128 glyphs of each set in screen-code order, 8 bytes a glyph, top row first,
// the leftmost pixel in the high bit; screen codes $80-$FF are the inverse of
// the code $80 below, as the machine draws them. Another machine's sets plug
// in by handing over their bytes; the renderers know no set by name.
struct CharacterSet {
    static constexpr std::size_t kSetBytes = 128 * 8;
    std::span<const std::uint8_t> upper;  // upper case and graphics
    std::span<const std::uint8_t> lower;  // lower and upper case

    // Both sets one after the other, as the font build writes them; empty
    // spans when `bytes` is too short.
    static CharacterSet FromBytes(std::span<const std::uint8_t> bytes) {
        if (bytes.size() < 2 * kSetBytes) return {};
        return {bytes.subspan(0, kSetBytes), bytes.subspan(kSetBytes, kSetBytes)};
    }

    bool valid() const { return upper.size() == kSetBytes && lower.size() == kSetBytes; }

    std::uint8_t Row(bool lowerCase, std::uint8_t screenCode, int row) const {
        const std::uint8_t bits = (lowerCase ? lower : upper)[(screenCode & 0x7F) * 8u + static_cast<unsigned>(row)];
        return screenCode & 0x80 ? static_cast<std::uint8_t>(~bits) : bits;
    }
};

}  // namespace listavo
