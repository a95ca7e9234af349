#pragma once
// The listing as plain UTF-8 text, one line per program line.

#include <string>

#include "charmap/petscii.h"
#include "listing/listing.h"

namespace listavo {

// Every listing line without its span markers, its characters in the web
// font's code points (Unicode's standard ones where `standard` asks and it has
// them), each line ended by LF.
std::string BuildListingText(const Listing& listing, bool lowerCase, Glyphs glyphs = Glyphs::Plus4,
                             bool standard = false);

}  // namespace listavo
