#pragma once
// The listing as a picture in the machine's own pixels: every character an
// 8x8 cell at an integer scale, as PNG (a palette image) or SVG (glyph paths,
// no font needed).

#include <cstdint>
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

// Compresses PNG image data into one zlib stream, fed a piece at a time so
// that a long listing's image never sits in memory uncompressed. Handed in so
// that each shell brings the library it has (zlib natively; the browser
// compresses PNGImageData with its own).
class Deflater {
public:
    virtual ~Deflater() = default;
    virtual bool Add(std::string_view data) = 0;  // false once compression failed
    virtual std::optional<std::string> Finish() = 0;
};

// The PNG's image data before compression: every pixel row with its filter
// byte, four bits a pixel indexing the grid's palette.
std::string PNGImageData(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout);

// The PNG file around compressed image data: signature, header, palette, data, end.
std::string PNGFile(const CellGrid& grid, const PictureLayout& layout, std::string_view zlibStream);

// The PNG file, its image data compressed by `deflater`; nothing when that fails.
std::optional<std::string> BuildPNG(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout,
                                    Deflater& deflater);

// The SVG document: each glyph used once as a path of its pixels, each cell a
// <use> of it in its colour; crisp at any zoom.
std::string BuildSVG(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout);

}  // namespace listavo
