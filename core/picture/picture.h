#pragma once
// The listing as a picture in the machine's own pixels: every character an
// 8x8 cell at an integer scale, as PNG (a palette image) or SVG (glyph paths,
// no font needed).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "picture/cell_grid.h"
#include "picture/character_set.h"

namespace listavo {

inline constexpr int kMaxPictureScale = 8;

struct PictureLayout {
    int scale = 2;             // 1..kMaxPictureScale
    bool lineSpacing = false;  // one blank pixel row (times scale) under each row, as the page's extra spacing

    int cellHeight() const { return (8 + (lineSpacing ? 1 : 0)) * scale; }
};

struct PictureSize {
    std::uint32_t width, height;
};
PictureSize PictureSizeOf(const CellGrid& grid, const PictureLayout& layout);

// Compresses PNG image data into a zlib stream; nothing on failure. Handed in
// so that each shell brings the library it has (zlib natively, the browser's
// own compression on the web).
using Deflate = std::function<std::optional<std::string>(std::string_view)>;

// The PNG's image data before compression: every pixel row with its filter
// byte, four bits a pixel indexing the grid's palette.
std::string PNGImageData(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout);

// The PNG file around compressed image data: signature, header, palette, data, end.
std::string PNGFile(const CellGrid& grid, const PictureLayout& layout, std::string_view zlibStream);

// Both steps; nothing when `deflate` fails.
std::optional<std::string> BuildPNG(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout,
                                    const Deflate& deflate);

// The SVG document: each glyph used once as a path of its pixels, each cell a
// <use> of it in its colour; crisp at any zoom.
std::string BuildSVG(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout);

}  // namespace listavo
