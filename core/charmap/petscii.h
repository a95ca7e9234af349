#pragma once
// PETSCII byte -> screen code -> the character our PETSCII font draws for it.
// The font holds the upper-case/graphics set at U+EE00 + screen code and the
// lower-case set at U+EF00 + screen code; plain ASCII stays itself. The C64's
// lower-case set, whose letters are drawn differently, is at U+ED00 + screen
// code; its upper-case set is the Plus/4's, cell for cell.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace listavo {

inline constexpr char32_t kUpperSetBase = 0xEE00;
inline constexpr char32_t kLowerSetBase = 0xEF00;
inline constexpr char32_t kC64LowerSetBase = 0xED00;

// Whose character generator draws a listing.
enum class Glyphs : std::uint8_t { Plus4, C64 };

// `standard`, below: graphics characters that Unicode has (Symbols for Legacy
// Computing, box drawing, block elements, geometric shapes) become those, so
// that copied text and screen readers get real characters; the font draws them
// the same. Reversed characters, which Unicode has no characters for, keep
// their private-use code points, and so do the C64's own lower-case letters
// in pages, where a plain letter would draw the Plus/4's; text takes plain ones.

std::uint8_t PETSCIItoC64(std::uint8_t b);

// The code point the font draws for byte b (what PETSCIItoUTF8 encodes).
char32_t PETSCIItoCodePoint(std::uint8_t b, bool lowerCase, Glyphs glyphs = Glyphs::Plus4, bool standard = false);

// The text of one character, precomputed for all 256 bytes: renderers index
// these tables instead of mapping byte by byte.
struct CharText {
    char text[15];  // padded to 16 bytes so that renderers can copy whole entries
    std::uint8_t size;
    std::string_view view() const { return {text, size}; }
};
using CharTable = std::array<CharText, 256>;

const CharTable& UTF8CharTable(bool lowerCase, Glyphs glyphs = Glyphs::Plus4, bool standard = false);
const CharTable& HTMLCharTable(bool lowerCase, bool nbsp, Glyphs glyphs = Glyphs::Plus4, bool standard = false);

// UTF-8 text of one character (1 to 4 bytes).
std::string PETSCIItoUTF8(std::uint8_t b, bool lowerCase, Glyphs glyphs = Glyphs::Plus4, bool standard = false);
inline void AppendPETSCIIasUTF8(std::string& out, std::uint8_t b, bool lowerCase, Glyphs glyphs = Glyphs::Plus4,
                                bool standard = false) {
    out += UTF8CharTable(lowerCase, glyphs, standard)[b].view();
}

// HTML text of one character. nbsp: blanks become "&nbsp;".
std::string PETSCIItoHTML(std::uint8_t b, bool lowerCase, bool nbsp, Glyphs glyphs = Glyphs::Plus4,
                          bool standard = false);
inline void AppendPETSCIIasHTML(std::string& out, std::uint8_t b, bool lowerCase, bool nbsp) {
    out += HTMLCharTable(lowerCase, nbsp)[b].view();
}

// Appends code point cp as UTF-8.
void AppendUTF8(std::string& out, char32_t cp);

}  // namespace listavo
