#pragma once
// Turns the tokenized lines of a checked program image into listing lines.
//
// A listing line is a PETSCII byte string with in-band span markers: a zero
// byte followed by a class digit ('1'..'5') opens a span, a lone zero byte
// closes it; spans never nest. Layout: line-number span, one blank, body.

#include <string>
#include <vector>

#include "image/program_image.h"
#include "listing/keywords.h"
#include "status.h"

namespace listavo {

using ListingLine = std::string;  // may hold zero bytes
using Listing = std::vector<ListingLine>;

struct ListingBuild {
    Status status = Status::Success();
    // On failure: the lines before the faulty one.
    Listing listing;
};

struct ListingFormat {
    bool format = true;    // insert blanks for readability
    bool indented = true;  // right-align line numbers to numberWidth
    Dialect dialect = Dialect::Basic35;
};

// Builds from the image's first byte; uses the image's read cursor.
ListingBuild ProcessPrg(ProgramImage& image, int numberWidth, ListingFormat fmt);

// The PETSCII characters of a listing line without its span markers.
std::string StripMarkers(const ListingLine& line);

}  // namespace listavo
