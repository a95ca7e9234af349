#include "listing/listing_text.h"

#include <cstdint>

#include "charmap/petscii.h"

namespace listavo {

std::string BuildListingText(const Listing& listing, bool lowerCase, Glyphs glyphs, bool standard) {
    std::string out;
    for (const ListingLine& line : listing) {
        for (const char c : StripMarkers(line))
            AppendPETSCIIasUTF8(out, static_cast<std::uint8_t>(c), lowerCase, glyphs, standard);
        out += '\n';
    }
    return out;
}

}  // namespace listavo
