#pragma once
// The title logo both windows show over their option column: the product
// name as the machine's screen would show it, in our own font, with the
// block cursor blinking on the line below. A click on it opens About.
// Sizes are in 96-dpi pixels.

#include <cstdint>
#include <string>

#include "product.h"

namespace listavo::window::logo {

inline constexpr int kWidth = 212;
inline constexpr int kHeight = 64;
inline constexpr int kBorder = 8;  // the lilac frame around the field
inline constexpr int kCell = 16;   // one 8x8 character cell, doubled
inline constexpr int kBlinkMs = 312;

inline constexpr std::uint32_t kBorderRgb = 0xB49CE6;  // lilac
inline constexpr std::uint32_t kFieldRgb = 0xD6D6D6;   // light grey
inline constexpr std::uint32_t kDarkRgb = 0x2A2A2A;    // the name
inline constexpr std::uint32_t kGreenRgb = 0x1E8C32;   // the version and the cursor

// Where the text starts, from the field's top left corner; the cursor's cell
// is one cell plus this gap below the text's top.
inline constexpr int kTextLeft = 2;
inline constexpr int kTextTop = 4;
inline constexpr int kCursorGap = 4;

// The name in capitals and a blank, drawn dark; the version follows in green.
inline std::string NameText() {
    std::string name(product::kName);
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return name + ' ';
}
inline std::string VersionText() { return std::string(product::kVersion); }

}  // namespace listavo::window::logo
