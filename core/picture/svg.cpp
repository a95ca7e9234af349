/*
 * Writes a cell grid as an SVG document. BuildSVG notes which screen codes occur, has GlyphPath
 * trace each of them once into the defs, and then places the cells as references to those paths,
 * grouped by colour. A cell therefore costs one short element, however intricate its glyph. The
 * background rectangle must come first, because SVG paints later elements over earlier ones.
 */
#include <array>
#include <bitset>
#include <cstdio>

#include "picture/picture.h"

namespace listavo {

namespace {

// The pixels of one glyph as a path in cell units: one rectangle for each run
// of set pixels in a row.
std::string GlyphPath(const CharacterSet& set, bool lowerCase, std::uint8_t code) {
    std::string d;
    for (int row = 0; row < 8; ++row) {
        const std::uint8_t bits = set.Row(lowerCase, code, row);
        for (int x = 0; x < 8;) {
            if (!(bits & (0x80 >> x))) {
                ++x;
                continue;
            }
            int end = x;
            while (end < 8 && (bits & (0x80 >> end))) ++end;
            // For bits 0x3C in row 2, x is 2 and end is 6, which gives "M2 2h4v1h-4z": a closed
            // rectangle four wide and one high.
            d += "M" + std::to_string(x) + " " + std::to_string(row) + "h" + std::to_string(end - x) + "v1h-" +
                 std::to_string(end - x) + "z";
            x = end;
        }
    }
    return d;
}

std::string Hex(std::uint32_t rgb) {
    // '#', six digits and the closing zero fill the eight chars exactly; the mask below keeps the
    // number to six digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

}  // namespace

std::string BuildSVG(const CellGrid& grid, const CharacterSet& set, const PictureLayout& layout) {
    const PictureSize size = PictureSizeOf(grid, layout);
    // Nine leaves one row of background between lines. The glyphs keep their height of eight, so
    // only the y positions and the viewBox use the pitch.
    const int pitch = layout.lineSpacing ? 9 : 8;
    std::string out;
    out.reserve(4096 + grid.cells.size() * 24);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           std::to_string(size.width) + "\" height=\"" + std::to_string(size.height) + "\" viewBox=\"0 0 " +
           std::to_string(grid.columns * 8) + " " + std::to_string(grid.rows * pitch) +
           "\" shape-rendering=\"crispEdges\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + Hex(grid.palette[0]) + "\"/>\n";

    std::bitset<256> used;
    for (const Cell& c : grid.cells) used.set(c.screenCode);
    // Differs from used for blank glyphs: these get no path, and the cells below must not refer to
    // a missing id.
    std::array<bool, 256> drawn{};
    out += "<defs>\n";
    for (int code = 0; code < 256; ++code) {
        if (!used.test(static_cast<std::size_t>(code))) continue;
        const std::string d = GlyphPath(set, grid.lowerCase, static_cast<std::uint8_t>(code));
        if (d.empty()) continue;  // a blank cell draws nothing
        drawn[static_cast<std::size_t>(code)] = true;
        out += "<path id=\"g" + std::to_string(code) + "\" d=\"" + d + "\"/>\n";
    }
    out += "</defs>\n";
    // One group a colour keeps the fill off every cell.
    for (std::size_t colour = 1; colour < grid.palette.size(); ++colour) {
        std::string group;
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                const Cell& c = grid.at(row, column);
                // Colour 0 never gets here, as the background rectangle already has that fill.
                if (c.colour != colour || !drawn[c.screenCode]) continue;
                group += "<use xlink:href=\"#g" + std::to_string(c.screenCode) + "\" x=\"" +
                         std::to_string(column * 8) + "\" y=\"" + std::to_string(row * pitch) + "\"/>";
                group += '\n';
            }
        }
        if (!group.empty()) out += "<g fill=\"" + Hex(grid.palette[colour]) + "\">\n" + group + "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace listavo
