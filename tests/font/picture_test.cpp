// Pictures of listings against the glyph source: every cell of a PNG of every
// byte is the machine's glyph, pixel for pixel at its scale, and the SVG draws
// exactly the PNG's pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "charmap/petscii.h"
#include "embedded_assets.h"
#include "picture/picture.h"
#include "picture/zlib_deflate.h"

namespace {

using namespace listavo;
using Glyph = std::array<std::array<bool, 8>, 8>;

// The glyph source read on its own, as a reader of the file sees it.
std::map<std::pair<std::string, int>, Glyph> ReadGlyphSource() {
    // Works without CharacterSet, so that a fault in the embedded bitmaps or their loading cannot
    // also shift the expected glyphs.
    std::ifstream in(LISTAVO_GLYPH_SOURCE);
    std::map<std::pair<std::string, int>, Glyph> glyphs;
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ';') lines.push_back(line);
    }
    // A glyph takes nine of the kept lines: a header and eight pixel rows. The bound i + 8 leaves
    // out an incomplete record at the end.
    for (std::size_t i = 0; i + 8 < lines.size(); i += 9) {
        std::istringstream header(lines[i]);
        std::string set, code;
        header >> set >> code;
        Glyph g{};
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) g[r][c] = lines[i + 1 + r][c] == '#';
        }
        // The code is hexadecimal behind a one-character prefix, which substr(1) drops. A repeated
        // set and code would overwrite the earlier glyph and so lower the count the test checks.
        glyphs[{set, std::stoi(code.substr(1), nullptr, 16)}] = g;
    }
    return glyphs;
}

// Palette indices of a 4-bit palette PNG as this code writes it, row by row.
struct Image {
    std::uint32_t width = 0, height = 0;
    // Indexed as pixels[y][x]; the values are positions in palette, whose colours are 0xRRGGBB.
    std::vector<std::vector<int>> pixels;
    std::vector<std::uint32_t> palette;
};

std::uint32_t U32(const std::string& s, std::size_t at) {
    // PNG numbers are big-endian. Each byte is made unsigned before it is widened, or one above
    // 0x7F would spill ones into the higher bits.
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint8_t(s[at + 3]);
}

// Walks the chunks to collect size, palette and compressed data, then inflates the data and undoes
// the row filters. It handles just the form checked here: 4-bit palette pixels with filter 0 or 2.
// Mismatches are recorded as test failures and decoding goes on.
Image DecodePNG(const std::string& png) {
    Image img;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::string idat;
    // A chunk has 12 bytes besides its body: length, type and CRC, four each. A shorter remainder
    // ends the loop.
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        const std::uint32_t length = U32(png, pos);
        const std::string type = png.substr(pos + 4, 4);
        const std::string body = png.substr(pos + 8, length);
        // The CRC covers the type and the body but not the length field, hence the start at pos +
        // 4 and the size length + 4.
        EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(png.data() + pos + 4), length + 4), U32(png, pos + 8 + length))
            << type;
        if (type == "IHDR") {
            img.width = U32(body, 0);
            img.height = U32(body, 4);
            EXPECT_EQ(body.substr(8, 2), std::string("\x04\x03", 2)) << "4-bit palette";
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 2 < body.size(); i += 3) {
                img.palette.push_back((std::uint32_t(std::uint8_t(body[i])) << 16) |
                                      (std::uint32_t(std::uint8_t(body[i + 1])) << 8) | std::uint8_t(body[i + 2]));
            }
        } else if (type == "IDAT") {
            // The IDAT bodies together form one zlib stream, so they are joined before inflating.
            idat += body;
        }
        pos += 12 + length;
    }
    // Two pixels share a byte and an odd width rounds up: 5 pixels take 3 bytes. Each row in raw
    // has one more byte in front for its filter.
    const std::size_t stride = (img.width + 1) / 2;
    std::string raw(img.height * (stride + 1), '\0');
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                         idat.size()),
              Z_OK);
    // The row above the first counts as zeros, so filter 2 also works for row 0.
    std::vector<std::uint8_t> previous(stride, 0);
    for (std::uint32_t y = 0; y < img.height; ++y) {
        const std::uint8_t filter = std::uint8_t(raw[y * (stride + 1)]);
        EXPECT_TRUE(filter == 0 || filter == 2) << "row " << y;
        std::vector<std::uint8_t> line(stride);
        for (std::size_t i = 0; i < stride; ++i) {
            // Filter 2 stores the difference from the byte above. The outer cast makes the sum
            // wrap at 256, as the format requires: 0xFF + 2 gives 1.
            line[i] = std::uint8_t(std::uint8_t(raw[y * (stride + 1) + 1 + i]) + (filter == 2 ? previous[i] : 0));
        }
        std::vector<int> row;
        // The left pixel of a pair is in the high four bits.
        for (std::uint32_t x = 0; x < img.width; ++x) row.push_back(x % 2 ? line[x / 2] & 15 : line[x / 2] >> 4);
        img.pixels.push_back(row);
        previous = line;
    }
    return img;
}

// Lines of 32 bytes holding every byte but zero, which marks spans.
Listing EveryByte() {
    Listing listing;
    for (int b = 1; b < 256; b += 32) {
        ListingLine line;
        // Lines start at 1, 33, and so on up to 225, so there are eight, and the last holds 31
        // bytes. Its missing last cell is not compared.
        for (int k = b; k < std::min(b + 32, 256); ++k) line += static_cast<char>(k);
        listing.push_back(line);
    }
    return listing;
}

TEST(Picture, EveryCellOfEveryByteIsTheMachinesGlyph) {
    const auto glyphs = ReadGlyphSource();
    // The cases below look up four set names with codes up to 0x7F, and 4 x 128 is 512.
    ASSERT_EQ(glyphs.size(), 512u);
    const Listing listing = EveryByte();
    struct Case {
        bool lower;
        int scale;
        bool spacing;
        Glyphs machine = Glyphs::Plus4;
    };
    // Together the cases take both letter sets on both machines, scales 1 to 3, and row spacing
    // once.
    for (const Case c : {Case{false, 2, false}, Case{true, 1, false}, Case{false, 3, true},
                         Case{true, 1, false, Glyphs::C64}, Case{false, 1, false, Glyphs::C64}}) {
        const bool c64 = c.machine == Glyphs::C64;
        SCOPED_TRACE(testing::Message() << "lower " << c.lower << ", scale " << c.scale << ", spacing " << c.spacing
                                        << ", C64 " << c64);
        const CharacterSet set = CharacterSet::FromBytes(assets::GlyphBitmaps(), c.machine);
        ASSERT_TRUE(set.valid());
        Options o;
        // Without wrapping, listing line n is cell row n and byte i is column i, which the pixel
        // arithmetic below relies on. Without highlighting, ink has the single palette index 1.
        o.lineBreak = false;
        o.syntaxHighlighting = false;
        o.lowerCase = c.lower;
        const CellGrid grid = LayOutCells(listing, o, 0);
        const PictureLayout layout{c.scale, c.spacing};
        const auto png = BuildPNG(grid, set, layout, *MakeZlibDeflater());
        ASSERT_TRUE(png);
        const Image img = DecodePNG(*png);
        // Spacing adds a ninth glyph row under each cell: at scale 3 the pitch is 27 pixels, of
        // which 24 to 26 are the gap.
        const int pitch = (c.spacing ? 9 : 8) * c.scale;
        ASSERT_EQ(img.width, 32u * 8 * c.scale);
        ASSERT_EQ(img.height, listing.size() * pitch);
        ASSERT_EQ(img.palette.at(0), 0xFFFFFFu);
        ASSERT_EQ(img.palette.at(1), 0x000000u);
        int wrong = 0;
        for (std::size_t n = 0; n < listing.size(); ++n) {
            for (std::size_t i = 0; i < listing[n].size(); ++i) {
                const int code = PETSCIItoC64(static_cast<std::uint8_t>(listing[n][i]));
                const std::string setName = std::string(c64 ? "c64" : "") + (c.lower ? "lower" : "upper");
                const Glyph& g = glyphs.at({setName, code & 0x7F});
                bool same = true;
                for (int y = 0; y < pitch; ++y) {
                    for (int x = 0; x < 8 * c.scale; ++x) {
                        // Codes from 0x80 up are the glyph of code & 0x7F with ink and paper
                        // swapped. The gap stays paper even under a reversed cell, so y is tested
                        // first, which also keeps the index y / c.scale below 8.
                        const bool ink = y < 8 * c.scale && g[y / c.scale][x / c.scale] != (code >= 0x80);
                        const int got = img.pixels[n * pitch + y][i * 8 * c.scale + x];
                        same = same && got == (ink ? 1 : 0);
                    }
                }
                // Every wrong cell is counted, but only the first four are reported, so that a
                // general fault doesn't flood the output.
                if (!same && ++wrong < 5) ADD_FAILURE() << "line " << n << ", byte $" << std::hex << int(std::uint8_t(listing[n][i]));
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The SVG's pixels: each <use> of a glyph path filled in its group's colour.
std::vector<std::vector<std::uint32_t>> RasterizeSVG(const std::string& svg, int width, int height) {
    // Pixels that no glyph run covers stay white. One SVG unit is taken as one pixel, so this fits
    // pictures at scale 1.
    std::vector<std::vector<std::uint32_t>> px(height, std::vector<std::uint32_t>(width, 0xFFFFFF));
    std::map<std::string, std::vector<std::array<int, 3>>> paths;  // id -> runs (x, y, length)
    const std::regex path("<path id=\"(g\\d+)\" d=\"([^\"]*)\"/>");
    // A run is a rectangle one pixel high: M2 3h4v1h-4z covers x 2 to 5 in row 3. The two widths
    // must agree for the outline to close squarely.
    const std::regex run("M(\\d+) (\\d+)h(\\d+)v1h-(\\d+)z");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        // Kept in a named string because the regex iterator refers to the text it searches and
        // must not outlive it.
        const std::string d = (*it)[2];
        std::size_t covered = 0;
        for (auto r = std::sregex_iterator(d.begin(), d.end(), run); r != std::sregex_iterator(); ++r) {
            EXPECT_EQ((*r)[3], (*r)[4]);
            paths[(*it)[1]].push_back({std::stoi((*r)[1]), std::stoi((*r)[2]), std::stoi((*r)[3])});
            covered += r->length();
        }
        // The iterator silently skips text that does not match, so the matched lengths must add up
        // to the whole path.
        EXPECT_EQ(covered, d.size()) << "a path holds only pixel runs";
    }
    // [^] also matches line ends, and the lazy repeat stops at the first closing tag, so groups
    // must not be nested.
    const std::regex group("<g fill=\"#([0-9a-f]{6})\">\n([^]*?)</g>");
    const std::regex use("<use xlink:href=\"#(g\\d+)\" x=\"(\\d+)\" y=\"(\\d+)\"/>");
    for (auto g = std::sregex_iterator(svg.begin(), svg.end(), group); g != std::sregex_iterator(); ++g) {
        const std::uint32_t colour = std::stoul((*g)[1], nullptr, 16);
        const std::string uses = (*g)[2];
        for (auto u = std::sregex_iterator(uses.begin(), uses.end(), use); u != std::sregex_iterator(); ++u) {
            const int x0 = std::stoi((*u)[2]), y0 = std::stoi((*u)[3]);
            // The at calls throw on a use of an undefined glyph or a pixel outside the picture, so
            // neither passes unseen.
            for (const auto& [x, y, n] : paths.at((*u)[1])) {
                for (int k = 0; k < n; ++k) px.at(y0 + y).at(x0 + x + k) = colour;
            }
        }
    }
    return px;
}

TEST(Picture, SvgDrawsThePngsPixels) {
    const CharacterSet set = CharacterSet::FromBytes(assets::GlyphBitmaps());
    Listing listing = EveryByte();
    // The literal is split after each opening zero because a digit right behind \0 would be read
    // as part of the octal escape. That digit belongs to the span's mark and takes up no cell.
    listing.push_back(std::string("\0" "110\0 \0" "3PRINT\0 \0" "4\"HI\"\0:\0" "3GOTO\0 \0" "210\0", 30));
    Options o;  // colours, and lines that wrap at 40 columns under a hanging indent
    for (const bool spacing : {false, true}) {
        const CellGrid grid = LayOutCells(listing, o, 3);
        const Image png = DecodePNG(*BuildPNG(grid, set, {1, spacing}, *MakeZlibDeflater()));
        const std::string svg = BuildSVG(grid, set, {1, spacing});
        // 40 columns of 8 pixels.
        EXPECT_NE(svg.find("width=\"320\""), std::string::npos);
        const auto drawn = RasterizeSVG(svg, static_cast<int>(png.width), static_cast<int>(png.height));
        int wrong = 0;
        for (std::uint32_t y = 0; y < png.height; ++y) {
            for (std::uint32_t x = 0; x < png.width; ++x) {
                // The PNG holds palette indices and the drawn SVG holds colours, so the index is
                // looked up before comparing.
                if (drawn[y][x] != png.palette.at(png.pixels[y][x]) && ++wrong < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Picture, LongLinesWrapAtFortyColumnsUnderTheLineNumber) {
    // 45 characters after "10 ": the first row holds 40, the next starts past the number.
    const Listing listing = {std::string("\0" "110\0 ", 6) + std::string(45, 'A')};
    Options o;
    o.syntaxHighlighting = true;
    const CellGrid grid = LayOutCells(listing, o, 2);
    ASSERT_EQ(grid.columns, 40);
    ASSERT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.at(0, 0).colour, 2) << "the line number in the page's green";
    EXPECT_EQ(grid.palette[2], 0x008000u);
    EXPECT_EQ(grid.at(0, 39).screenCode, 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(grid.at(1, c).screenCode, 0x20);
    // The first row takes the number, a space and 37 letters; the other 8 fill columns 3 to 10,
    // leaving column 11 blank.
    for (int c = 3; c < 11; ++c) EXPECT_EQ(grid.at(1, c).screenCode, 1) << c;
    EXPECT_EQ(grid.at(1, 11).screenCode, 0x20);
    o.indented = false;
    EXPECT_EQ(LayOutCells(listing, o, 2).at(1, 0).screenCode, 1);
    o.lineBreak = false;
    const CellGrid wide = LayOutCells(listing, o, 2);
    // Three cells for the number and its space, plus 45 letters.
    EXPECT_EQ(wide.columns, 48);
    EXPECT_EQ(wide.rows, 1);
}

}  // namespace
