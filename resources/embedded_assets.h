#pragma once
// Files compiled into the programs, so that neither the command line nor the
// window needs anything beside its executable.

#include <cstdint>
#include <span>

namespace listavo::assets {

std::span<const std::uint8_t> WebFont();        // WOFF 1.0, written beside pages
std::span<const std::uint8_t> TrueTypeFont();   // registered for the preview
std::span<const std::uint8_t> SampleProgram();  // the built-in "HelloWorld" .prg
// The glyph source as bitmaps: both sets, 128 glyphs of 8 bytes each, for pictures.
std::span<const std::uint8_t> GlyphBitmaps();

}  // namespace listavo::assets
