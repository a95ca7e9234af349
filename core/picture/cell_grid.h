#pragma once
// The listing laid out on the machine's screen: rows of 40 character cells,
// each with its glyph and colour. Both picture formats draw from it.

#include <cstdint>
#include <vector>

#include "listing/listing.h"
#include "options.h"

namespace listavo {

inline constexpr int kScreenColumns = 40;

struct Cell {
    std::uint8_t screenCode = 0x20;
    std::uint8_t colour = 1;  // index into CellGrid::palette
};

struct CellGrid {
    int columns = 0;
    int rows = 0;
    bool lowerCase = false;
    std::vector<Cell> cells;              // rows * columns, row by row
    std::vector<std::uint32_t> palette;   // 0xRRGGBB; 0 is the background, 1 the text

    const Cell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
    }
};

// Lays `listing` out as the page shows it, in the page's colours: with
// lineBreak, lines wrap at 40 columns and, with indented, wrapped rows start
// past the line number (numberWidth digits and a blank); without lineBreak a
// row is as wide as the longest line.
CellGrid LayOutCells(const Listing& listing, const Options& options, int numberWidth);

}  // namespace listavo
