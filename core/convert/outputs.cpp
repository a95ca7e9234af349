/*
 * Writes a loaded program in each output format, as pieces handed to a ByteSink. Most writers
 * render the listing; the plain text and the checksums are made from the image, so the request
 * must hold a program that has one. MakeOutput finds a kind's writer in kOutputTable, runs it and
 * gathers the pieces into one string.
 */
#include "convert/outputs.h"

#include <algorithm>
#include <cstdio>

#include "listing/listing_text.h"
#include "listing/span_classes.h"
#include "page/html_page.h"
#include "page/html_snippet.h"
#include "picture/cell_grid.h"
#include "picture/character_set.h"
#include "picture/picture.h"
#include "text/text_writer.h"

namespace listavo {

namespace {

// The options a renderer reads: the machine listed as, and a font inside
// whatever goes to a clipboard, where no font file can lie beside it.
Options Shown(const OutputRequest& r) {
    Options o = ListedAs(r.options, r.program.machine);
    if (r.forClipboard) o.singleFile = true;
    return o;
}

TextCharacters UnicodeCharacters(const OutputRequest& r) {
    const MachineInfo& info = Info(r.program.machine);
    return {r.options.lowerCase, info.glyphs, true, info.names};
}

std::string ProgramTextOf(const OutputRequest& r) {
    const MachineInfo& info = Info(r.program.machine);
    // Takes the lower-case letter form whatever the options show, and adds no checksums, unlike
    // WriteText.
    return ProgramText(*r.program.image, LetterCase::Lower, info.dialect, info.names);
}

std::vector<std::string> ChecksumsOf(const OutputRequest& r) {
    return ProgramChecksums(*r.program.image, r.options.checksum);
}

int PictureScale(const OutputRequest& r) { return r.pictureScale > 0 ? r.pictureScale : r.options.scale(); }

std::string HexColour(std::uint32_t rgb) {
    // '#', six digits and the closing zero fill the eight bytes; the mask keeps the number to six
    // digits, so 0xFF gives "#0000ff".
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

}  // namespace

Status WritePage(const OutputRequest& r, const ByteSink& put) {
    const Options shown = Shown(r);
    // Declared outside the block, so that text and download last until the page has been streamed.
    std::string programText;
    std::optional<ProgramDownload> download;
    if (shown.withProgram) {
        programText = ProgramTextOf(r);
        // The download views the image's bytes without copying them. A negative byte count is
        // taken as 0, since as a size it would become huge.
        const ProgramImage& image = *r.program.image;
        download = ProgramDownload{r.fileBase.empty() ? r.name : r.fileBase,
                                   {image.bytes.data(), static_cast<std::size_t>(std::max(image.byteCount, 0))},
                                   programText};
    }
    StreamHTMLPageText(put, r.program.listing, PageProgramName(r.name, r.program.machine), shown,
                       r.program.numberWidth, r.options.scale(), r.webFont, download ? &*download : nullptr,
                       ChecksumsOf(r), r.pageLines);
    return Status::Success();
}

Status WriteSnippet(const OutputRequest& r, const ByteSink& put) {
    put(BuildHTMLSnippet(r.program.listing, r.name, Shown(r), r.program.numberWidth, r.options.scale(), r.webFont));
    return Status::Success();
}

Status WriteListing(const OutputRequest& r, const ByteSink& put) {
    TextCharacters how = UnicodeCharacters(r);
    // Here the options decide on standard characters; WriteBBCode and WriteMarkdown keep what
    // UnicodeCharacters sets.
    how.standard = r.options.standardCharacters;
    put(BuildListingText(r.program.listing, how, ChecksumsOf(r)));
    return Status::Success();
}

Status WriteBBCode(const OutputRequest& r, const ByteSink& put) {
    const TextCharTable table = MakeTextCharTable(UnicodeCharacters(r));
    const bool colours = r.options.syntaxHighlighting;
    std::string out;
    for (const ListingLine& line : r.program.listing) {
        // Spans never nest: each opens with a zero byte and its class digit,
        // and closes with a lone zero byte.
        bool open = false;
        std::size_t i = 0;
        while (i < line.size()) {
            // A zero byte, a class digit, five text bytes and a zero byte move `i` from 0 to 2, 7
            // and 8: the digit is stepped over with its marker and never printed. With no further
            // zero byte, find gives npos and the run ends with the line.
            if (line[i] != '\0') {
                const std::size_t end = std::min(line.find('\0', i), line.size());
                AppendLineText(out, std::string_view(line).substr(i, end - i), table);
                i = end;
            } else if (open) {
                // The same zero byte opens or closes, and only `open` tells which. Without colours
                // the markers are still consumed, so none reach the text.
                if (colours) out += "[/color]";
                open = false;
                ++i;
            } else {
                const SpanStyle* style =
                    i + 1 < line.size() ? FindSpanStyle(SpanClassNumber(static_cast<std::uint8_t>(line[i + 1]))) : nullptr;
                if (colours && style) out += "[color=" + HexColour(style->rgb) + "]";
                open = true;
                i += 2;
            }
        }
        if (open && colours) out += "[/color]";
        out += '\n';
    }
    put(out);
    return Status::Success();
}

Status WriteMarkdown(const OutputRequest& r, const ByteSink& put) {
    const std::string text = BuildListingText(r.program.listing, UnicodeCharacters(r));
    // The fence is longer than any run of backticks inside, so nothing in the
    // listing can close it early.
    std::size_t longest = 0, run = 0;
    // A run counts backticks in a row and starts over at any other character. With a longest run
    // of 4 the fence has 5; with none it has the usual 3.
    for (const char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
    put(fence + "\n");
    put(text);
    // Closes the block only at the start of a line, so the text before it has to end with a
    // newline.
    put(fence + "\n");
    return Status::Success();
}

Status WriteText(const OutputRequest& r, const ByteSink& put) {
    const MachineInfo& info = Info(r.program.machine);
    put(ProgramText(*r.program.image, LetterCase::Lower, info.dialect, info.names, r.options.checksum));
    return Status::Success();
}

Status WritePng(const OutputRequest& r, const ByteSink& put) {
    // Tested before the layout, as nothing can be written without a deflater.
    if (!r.deflater) return Status::Error("cannot compress the picture");
    const CellGrid grid = LayOutCells(r.program.listing, ListedAs(r.options, r.program.machine), r.program.numberWidth);
    const CharacterSet set = CharacterSet::FromBytes(r.glyphBitmaps, Info(r.program.machine).glyphs);
    std::optional<std::string> png = BuildPNG(grid, set, {PictureScale(r), r.options.lineSpacing}, *r.deflater);
    // The picture is complete before the first put, so a failure leaves the sink untouched.
    if (!png) return Status::Error("cannot compress the picture");
    put(*png);
    return Status::Success();
}

Status WriteSvg(const OutputRequest& r, const ByteSink& put) {
    const CellGrid grid = LayOutCells(r.program.listing, ListedAs(r.options, r.program.machine), r.program.numberWidth);
    const CharacterSet set = CharacterSet::FromBytes(r.glyphBitmaps, Info(r.program.machine).glyphs);
    put(BuildSVG(grid, set, {PictureScale(r), r.options.lineSpacing}));
    return Status::Success();
}

// The kind's number is the index, which holds because the static_assert below checks the table's
// order.
const OutputRow& OutputFor(OutputKind kind) { return kOutputTable[static_cast<std::size_t>(kind)]; }

// The flag must match exactly; null when no row has it.
const OutputRow* FindOutput(std::string_view flag) {
    for (const OutputRow& row : kOutputTable)
        if (row.flag == flag) return &row;
    return nullptr;
}

OutputBytes MakeOutput(OutputKind kind, const OutputRequest& request) {
    OutputBytes out;
    out.status = OutputFor(kind).writer(request, [&out](std::string_view piece) { out.bytes += piece; });
    // Pieces put before a failure are dropped, so a failed status comes with no bytes.
    if (!out.status) out.bytes.clear();
    return out;
}

// Each kind has its row, in the order of the kinds; a kind added without one
// stops the build here.
static_assert([] {
    // Compares each row's kind with its place, so swapped rows fail. The size is measured against
    // Svg, which therefore has to stay the last kind; if another takes that place, it must be
    // named here instead.
    for (std::size_t k = 0; k < kOutputTable.size(); ++k)
        if (static_cast<std::size_t>(kOutputTable[k].kind) != k) return false;
    return kOutputTable.size() == static_cast<std::size_t>(OutputKind::Svg) + 1;
}());

}  // namespace listavo
