// Any bytes, as if read from a file, through the whole pipeline and every
// writer that runs on its result: the window's page lines, the command
// line's page text and the text listing. The sanitizers catch any read
// outside the image or the listing lines.
//
// Input: one byte of option bits, one byte giving the length (0..15) of the
// program name that follows, then the program file's bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chain/line_chain.h"
#include "listing/listing.h"
#include "listing/listing_text.h"
#include "page/html_page.h"
#include "page/page_file.h"

using namespace listavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ProgramImage image;  // reused like the window's: stale tails included
    if (size < 2) return 0;
    const unsigned bits = data[0];
    const std::size_t nameLength = data[1] % 16u;
    if (size < 2 + nameLength) return 0;
    const std::string_view name(reinterpret_cast<const char*>(data + 2), nameLength);
    const std::span<const std::uint8_t> file(data + 2 + nameLength, size - 2 - nameLength);

    FillFromBuffer(image, file);
    const ChainCheck chain = ChkPrg(image);
    // Build even what the check refused: the builder must stay inside the image on its own.
    const int width = chain.status.ok() ? chain.numberWidth : 5;
    // The high bits of the name's length byte pick the dialect: two-byte tokens take their own paths.
    const auto dialect = static_cast<Dialect>((data[1] >> 4) % 5u);
    ListingBuild build = ProcessPrg(image, width, {(bits & 1) != 0, (bits & 2) != 0, dialect});
    Options o;
    o.links = (bits & 4) != 0;
    o.syntaxHighlighting = (bits & 8) != 0;
    o.lineBreak = (bits & 16) != 0;
    o.lowerCase = (bits & 32) != 0;
    o.lineSpacing = (bits & 64) != 0;
    o.indented = (bits & 2) != 0;
    const int scale = (bits & 128) ? 2 : 1;

    // The two page builders must agree byte for byte.
    const PageLines lines = BuildHTMLPage(build.listing, name, o, width, scale);
    const std::string text = BuildHTMLPageText(build.listing, name, o, width, scale);
    if (text != JoinPageLines(lines)) __builtin_trap();
    // No raw control character of the name may reach the page.
    for (const char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7F) __builtin_trap();
    }

    const std::string listingText = BuildListingText(build.listing, {.lowerCase = o.lowerCase});
    if (listingText.size() < build.listing.size()) __builtin_trap();
    return 0;
}
