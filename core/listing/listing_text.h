#pragma once
// The listing as plain UTF-8 text, one line per program line.

#include <array>
#include <span>
#include <string>

#include "charmap/petscii.h"
#include "listing/listing.h"
#include "text/mnemonics.h"

namespace listavo {

// How a listing's characters read as text.
struct TextCharacters {
    bool lowerCase = false;
    Glyphs glyphs = Glyphs::Plus4;
    // Unicode's own characters: graphics as its standard ones, and every
    // character it has none for (control codes, reversed glyphs) as its
    // {name} in the machine's spelling, so that no private-use code point,
    // which only our font draws, reaches a forum, a README or a terminal.
    // Off: every glyph at the font's own code points.
    bool standard = false;
    TextNames names = TextNames::Plus4;
};

// The text of each of the 256 bytes, made once for a whole listing.
using TextCharTable = std::array<std::string, 256>;
TextCharTable MakeTextCharTable(const TextCharacters& how);

// One line's characters without span markers.
void AppendLineText(std::string& out, std::string_view line, const TextCharTable& table);

// Every listing line, each ended by LF; with `checksums` (one per line), each
// line's type-in checksum last, after a tab, as the text form writes it.
std::string BuildListingText(const Listing& listing, const TextCharacters& how,
                             std::span<const std::string> checksums = {});

}  // namespace listavo
