// Any bytes, as if read from a file, through the whole pipeline. The
// sanitizers catch any read outside the image or the listing lines.
#include <cstddef>
#include <cstdint>
#include <span>

#include "chain/line_chain.h"
#include "listing/listing.h"
#include "page/html_page.h"

using namespace listavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ProgramImage image;  // reused like the window's: stale tails included
    FillFromBuffer(image, std::span<const std::uint8_t>(data, size));
    const ChainCheck chain = ChkPrg(image);
    // Build even what the check refused: the builder must stay inside the image on its own.
    const int width = chain.status.ok() ? chain.numberWidth : 5;
    for (bool format : {true, false}) {
        for (bool indented : {true, false}) {
            ListingBuild build = ProcessPrg(image, width, {format, indented});
            Options o;
            o.links = format;
            o.syntaxHighlighting = indented;
            o.lineBreak = format != indented;
            o.lowerCase = !format;
            const PageLines page = BuildHTMLPage(build.listing, "fuzz", o, width, indented ? 2 : 1);
            if (page.empty()) __builtin_trap();
        }
    }
    return 0;
}
