/*
 * Turns a tokenless run of listing bytes into a grid of coloured screen codes. VisibleCells strips
 * the span markers from a line and ColourIndex turns their classes into palette indices;
 * LayOutCells fixes the width, then cuts each line into rows.
 */
#include "picture/cell_grid.h"

#include <algorithm>

#include "charmap/petscii.h"
#include "listing/span_classes.h"

namespace listavo {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// The text colour of each span class as the page's style sheet gives it:
// with highlighting, each class its own; without, only the links to lines
// keep theirs.
std::uint8_t ColourIndex(int cls, const Options& o) {
    const SpanStyle* style = FindSpanStyle(cls);
    if (style == nullptr) return 1;
    // Matches the palette only while kSpanStyles runs in class order from 1: class 3 is entry 4,
    // after white, black and two styles.
    if (o.syntaxHighlighting || (o.links && style->cls == SpanClass::Target)) return static_cast<std::uint8_t>(1 + cls);
    return 1;
}

// The visible characters of a line with their colour indices.
void VisibleCells(const ListingLine& line, const Options& o, std::vector<Cell>& out) {
    out.clear();
    std::uint8_t colour = 1;
    bool open = false;
    // A zero byte and a class byte open a span, the next zero closes it, so spans never nest. The
    // bytes A, 0, 2, B, 0, C give three cells, with only B in class 2's colour.
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] != '\0') {
            out.push_back({PETSCIItoC64(static_cast<std::uint8_t>(line[pos])), colour});
        } else if (open) {
            open = false;
            colour = 1;
        } else if (pos + 1 < line.size()) {
            open = true;
            colour = ColourIndex(SpanClassNumber(static_cast<std::uint8_t>(line[++pos])), o);
        }
    }
}

}  // namespace

CellGrid LayOutCells(const Listing& listing, const Options& o, int numberWidth) {
    CellGrid grid;
    grid.lowerCase = o.lowerCase;
    grid.palette = {kWhite, kBlack};
    for (const SpanStyle& st : kSpanStyles) grid.palette.push_back(st.rgb);

    std::vector<Cell> line;
    if (o.lineBreak) {
        grid.columns = kScreenColumns;
    } else {
        for (const ListingLine& l : listing) {
            VisibleCells(l, o, line);
            grid.columns = std::max(grid.columns, static_cast<int>(line.size()));
        }
        grid.columns = std::max(grid.columns, 1);
    }
    // Stopping at 39 leaves wrapped rows at least one cell; with none, the loop below would never
    // end. With numberWidth 5 the indent is 6, so 100 characters take rows of 40, 34 and 26.
    const std::size_t indent =
        o.lineBreak && o.indented ? static_cast<std::size_t>(std::clamp(numberWidth + 1, 0, kScreenColumns - 1)) : 0;
    const std::size_t width = static_cast<std::size_t>(grid.columns);
    for (const ListingLine& l : listing) {
        VisibleCells(l, o, line);
        std::size_t pos = 0;
        // The test comes last so that an empty line still gets its row.
        do {
            const std::size_t start = pos == 0 ? 0 : indent;
            const std::size_t take = std::min(line.size() - pos, width - start);
            const std::size_t rowStart = grid.cells.size();
            // New cells start as blanks in the text colour, which fills the indent and the rest of
            // the row.
            grid.cells.resize(rowStart + width);
            std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(pos), take,
                        grid.cells.begin() + static_cast<std::ptrdiff_t>(rowStart + start));
            pos += take;
            ++grid.rows;
        } while (pos < line.size());
    }
    if (grid.rows == 0) {  // an image needs a row
        grid.rows = 1;
        grid.cells.resize(width);
    }
    return grid;
}

}  // namespace listavo
