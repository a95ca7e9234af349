#include <array>
#include <algorithm>
#include <vector>

#include "archive/crc32.h"
#include "picture/picture.h"

namespace listavo {

namespace {

void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t crcFrom = out.size();
    out += type;
    out += data;
    PutU32(out, Crc32(std::string_view(out).substr(crcFrom)));
}

}  // namespace

PictureSize PictureSizeOf(const CellGrid& grid, const PictureLayout& layout) {
    return {static_cast<std::uint32_t>(grid.columns) * 8u * static_cast<std::uint32_t>(layout.scale),
            static_cast<std::uint32_t>(grid.rows) * static_cast<std::uint32_t>(layout.cellHeight())};
}

namespace {

// Hands the image data to `sink` one text row of pixel rows at a time, each
// pixel row with its filter byte.
template <class Sink>
void ForEachTextRow(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout, Sink sink) {
    const int scale = layout.scale;
    // A cell's row is 8 * scale pixels, four bits each: always whole bytes.
    const std::size_t cellBytes = 4 * static_cast<std::size_t>(scale);
    const std::size_t stride = cellBytes * static_cast<std::size_t>(grid.columns);
    // Every glyph row's pixels as nibble masks, so that a cell is a copy and an AND.
    std::vector<std::uint8_t> masks(256 * cellBytes);
    for (std::size_t bits = 0; bits < 256; ++bits) {
        for (std::size_t pixel = 0; pixel < 8 * static_cast<std::size_t>(scale); ++pixel) {
            if (bits & (0x80u >> (pixel / static_cast<std::size_t>(scale)))) {
                masks[bits * cellBytes + pixel / 2] |= pixel % 2 ? 0x0F : 0xF0;
            }
        }
    }
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(layout.cellHeight()) * (stride + 1));
    for (int row = 0; row < grid.rows; ++row) {
        std::fill(rows.begin(), rows.end(), 0);
        std::uint8_t* out = rows.data();
        for (int y = 0; y < layout.cellHeight(); ++y) {
            // A row the same as the one above is written with PNG's "up"
            // filter: all zeros, which deflate takes in passing.
            if (y % scale != 0) {
                *out = 2;
                out += stride + 1;
                continue;
            }
            *out++ = 0;
            const int glyphRow = y / scale;
            if (glyphRow >= 8) {  // the extra spacing under a row
                out += stride;
                continue;
            }
            for (int column = 0; column < grid.columns; ++column) {
                const Cell& cell = grid.at(row, column);
                const std::uint8_t* mask = &masks[set.Row(grid.lowerCase, cell.screenCode, glyphRow) * cellBytes];
                const auto colour = static_cast<std::uint8_t>(cell.colour * 0x11);
                for (std::size_t k = 0; k < cellBytes; ++k) out[k] = mask[k] & colour;
                out += cellBytes;
            }
        }
        if (!sink(std::string_view(reinterpret_cast<const char*>(rows.data()), rows.size()))) return;
    }
}

}  // namespace

std::string PNGImageData(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout) {
    std::string data;
    ForEachTextRow(grid, set, layout, [&data](std::string_view rows) {
        data += rows;
        return true;
    });
    return data;
}

std::string PNGFile(const CellGrid& grid, const PictureLayout& layout, std::string_view zlibStream) {
    const PictureSize size = PictureSizeOf(grid, layout);
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutU32(header, size.width);
    PutU32(header, size.height);
    header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits a pixel, palette, no interlace
    PutChunk(out, "IHDR", header);
    std::string palette;
    for (const std::uint32_t rgb : grid.palette) {
        for (int shift : {16, 8, 0}) palette += static_cast<char>((rgb >> shift) & 0xFF);
    }
    PutChunk(out, "PLTE", palette);
    PutChunk(out, "IDAT", zlibStream);
    PutChunk(out, "IEND", {});
    return out;
}

std::optional<std::string> BuildPNG(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout,
                                    Deflater& deflater) {
    bool ok = true;
    ForEachTextRow(grid, set, layout, [&](std::string_view rows) { return ok = deflater.Add(rows); });
    std::optional<std::string> compressed = deflater.Finish();
    if (!ok || !compressed) return std::nullopt;
    return PNGFile(grid, layout, *compressed);
}

}  // namespace listavo
