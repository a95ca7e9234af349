// The browser's way into the core: plain C functions that web/api.js wraps
// as Listavo.convert. One call converts one program held in memory.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "chain/line_chain.h"
#include "charmap/petscii.h"
#include "embedded_assets.h"
#include "image/paths.h"
#include "image/program_bytes.h"
#include "image/program_image.h"
#include "listing/listing.h"
#include "listing/listing_text.h"
#include "options.h"
#include "page/html_page.h"
#include "page/html_snippet.h"
#include "picture/picture.h"
#include "product.h"
#include "text/text_writer.h"

namespace {

using namespace listavo;

struct OptionName {
    const char* name;  // as the JavaScript options object spells it
    bool Options::*member;
};

// The command line's options, in the bit order of listavo_convert's masks.
constexpr OptionName kOptionNames[] = {
    {"links", &Options::links},
    {"lowerCase", &Options::lowerCase},
    {"doubleSize", &Options::dblSize},
    {"format", &Options::format},
    {"lineBreak", &Options::lineBreak},
    {"indented", &Options::indented},
    {"syntaxHighlighting", &Options::syntaxHighlighting},
    {"lineSpacing", &Options::lineSpacing},
    {"copyFont", &Options::copyWoff},
    {"singleFile", &Options::singleFile},
    {"xref", &Options::xref},
    {"withProgram", &Options::withProgram},
};
constexpr int kOptionNameCount = static_cast<int>(std::size(kOptionNames));

enum Text { kMessage, kPage, kListing, kSnippet, kPicture };

struct Conversion {
    bool ok = false;
    MessageKind kind = MessageKind::Error;
    std::string texts[5];
    int numberWidth = 0;
    // A PNG waits here for the browser to compress its image data.
    std::unique_ptr<CellGrid> grid;
    PictureLayout layout;
};

enum Part : std::uint32_t { kPagePart = 1, kListingPart = 2, kSnippetPart = 4, kPngPart = 8, kSvgPart = 16 };

void Convert(Conversion& c, std::span<const std::uint8_t> file, std::string_view name, const Options& o,
             std::uint32_t parts, int scale) {
    const auto refuse = [&c](const Status& s) {
        c.kind = s.message().kind;
        c.texts[kMessage] = s.message().text;
    };
    // The image is too large for the stack of a WebAssembly module.
    auto image = std::make_unique<ProgramImage>();
    if (Status s = ReadPrgBytes(*image, file); !s) return refuse(s);
    const ChainCheck chain = ChkPrg(*image);
    if (!chain.status) return refuse(chain.status);
    ListingBuild build = ProcessPrg(*image, chain.numberWidth, {o.format, o.indented});
    if (!build.status) return refuse(build.status);
    c.ok = true;
    c.numberWidth = chain.numberWidth;
    if (parts & kPagePart) {
        const std::string programName = FileNameWithoutExtension(std::string(name));
        const std::string text = o.withProgram ? ProgramText(*image) : std::string();
        const ProgramDownload download{
            programName, {image->bytes.data(), static_cast<std::size_t>(std::max(image->byteCount, 0))}, text};
        c.texts[kPage] = BuildHTMLPageText(build.listing, programName, o, chain.numberWidth, o.scale(),
                                           assets::WebFont(), &download);
    }
    if (parts & kListingPart) c.texts[kListing] = BuildListingText(build.listing, o.lowerCase);
    const std::string programName = FileNameWithoutExtension(std::string(name));
    if (parts & kSnippetPart) {
        c.texts[kSnippet] =
            BuildHTMLSnippet(build.listing, programName, o, chain.numberWidth, o.scale(), assets::WebFont());
    }
    if (parts & (kPngPart | kSvgPart)) {
        c.grid = std::make_unique<CellGrid>(LayOutCells(build.listing, o, chain.numberWidth));
        c.layout = {scale >= 1 && scale <= kMaxPictureScale ? scale : o.scale(), o.lineSpacing};
        const CharacterSet set = CharacterSet::FromBytes(assets::GlyphBitmaps());
        c.texts[kPicture] = parts & kSvgPart ? BuildSVG(*c.grid, set, c.layout) : PNGImageData(*c.grid, set, c.layout);
    }
}

}  // namespace

extern "C" {

// Options start from their defaults; bit i of `given` says that option i of
// kOptionNames is set, to bit i of `values`. `parts`, any sum of: 1 the page,
// 2 the listing text, 4 the snippet, 8 a PNG's image data (to compress, then
// listavo_png_file), 16 the SVG. `scale`: a picture's, 0 for the page's.
EMSCRIPTEN_KEEPALIVE Conversion* listavo_convert(const std::uint8_t* bytes, std::uint32_t size, const char* name,
                                                 std::uint32_t nameSize, std::uint32_t given, std::uint32_t values,
                                                 std::uint32_t parts, int scale) {
    Options o;
    for (int i = 0; i < kOptionNameCount; ++i) {
        if (given & (1u << i)) o.*kOptionNames[i].member = (values >> i) & 1u;
    }
    auto c = std::make_unique<Conversion>();
    Convert(*c, {bytes, size}, {name, nameSize}, o, parts, scale);
    return c.release();
}

// The PNG file around the zlib stream of the image data listavo_convert left
// in text 4; it replaces that text.
EMSCRIPTEN_KEEPALIVE void listavo_png_file(Conversion* c, const char* zlib, std::uint32_t size) {
    if (c->grid) c->texts[kPicture] = PNGFile(*c->grid, c->layout, {zlib, size});
}

EMSCRIPTEN_KEEPALIVE void listavo_free(Conversion* c) { std::unique_ptr<Conversion> owned(c); }
EMSCRIPTEN_KEEPALIVE int listavo_ok(const Conversion* c) { return c->ok; }
EMSCRIPTEN_KEEPALIVE int listavo_is_error(const Conversion* c) { return c->kind == MessageKind::Error; }
EMSCRIPTEN_KEEPALIVE int listavo_number_width(const Conversion* c) { return c->numberWidth; }
// which: 0 message, 1 page, 2 listing, 3 snippet, 4 picture; not zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* listavo_text(const Conversion* c, int which) { return c->texts[which].data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_text_size(const Conversion* c, int which) {
    return static_cast<std::uint32_t>(c->texts[which].size());
}

EMSCRIPTEN_KEEPALIVE int listavo_option_count() { return kOptionNameCount; }
EMSCRIPTEN_KEEPALIVE const char* listavo_option_name(int i) { return kOptionNames[i].name; }
EMSCRIPTEN_KEEPALIVE int listavo_option_default(int i) { return Options{}.*kOptionNames[i].member; }

EMSCRIPTEN_KEEPALIVE const char* listavo_version() { return product::kVersion.data(); }
// Bytes worth copying in: a longer file is refused as a file of this size is.
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_read_limit() { return kMaxFileSize + 1; }

// which: 0 the web font (WOFF), 1 the built-in sample program.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* listavo_asset(int which) {
    return (which == 0 ? assets::WebFont() : assets::SampleProgram()).data();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t listavo_asset_size(int which) {
    return static_cast<std::uint32_t>((which == 0 ? assets::WebFont() : assets::SampleProgram()).size());
}

}  // extern "C"
