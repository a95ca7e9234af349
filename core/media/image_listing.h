#pragma once
// The listings of an image's BASIC programs as UTF-8 text, as --listing,
// --bbcode, --markdown and --text print them. Like a site, the text is bounded by the image: a file under
// several names is listed once, and the whole stops at SiteByteLimit.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/outputs.h"
#include "media/directory.h"
#include "options.h"
#include "status.h"

namespace listavo {

// Receives each program's text as soon as it is made; false stops the listing.
using ListingTextSink = std::function<bool(std::string_view text)>;
// Receives each note (skipped, refused, listed once) in directory order.
using ListingNoteSink = std::function<void(const Message& note)>;

struct ImageListing {
    bool refused = false;  // a BASIC program could not be listed, or the bound was reached
};

// Writes each entry of `dir` whose name matches one of `select` (all when
// empty) as `kind`, a printed text output, after a line naming it.
ImageListing ListImage(const Media& media, const Directory& dir, const Options& options, OutputKind kind,
                       const std::vector<std::string>& select, const ListingTextSink& onText,
                       const ListingNoteSink& onNote);

// The note for an entry that is the same file as `first`, or holds the same
// bytes: `listed` under that name, or not listed at all (no BASIC program).
Status ListedOnceNote(const Media& media, const DirEntry& entry, const DirEntry& first, bool listed);

}  // namespace listavo
