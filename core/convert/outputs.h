#pragma once
// What a loaded program can be written as: one row per output, each with its
// writer. The converter's flags and help, the windows' Save and Copy commands
// and the site's buttons are made by looping over kOutputTable, so a new
// output is one writer plus one row.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "byte_sink.h"
#include "convert/load.h"
#include "options.h"
#include "page/html_page.h"
#include "status.h"

namespace listavo {

class Deflater;

enum class OutputKind : std::uint8_t {
    Page,
    Snippet,
    Listing,
    BBCode,
    Markdown,
    Text,
    Png,
    Svg,
};

// Everything a writer reads besides the program.
struct OutputRequest {
    const LoadedProgram& program;
    std::string_view name;  // the program's: the page's title, the snippet's line ids
    const Options& options;
    // NAME of the files a page offers for download beside it (NAME.prg, NAME.txt); empty: `name`.
    std::string_view fileBase = {};
    int pictureScale = 0;  // pixels a picture's pixel is wide and high; 0: the page's scale
    // For the clipboard: what would load a font from beside it carries the font inside.
    bool forClipboard = false;
    std::span<const std::uint8_t> webFont = {};
    std::span<const std::uint8_t> glyphBitmaps = {};
    Deflater* deflater = nullptr;  // compresses PNGs; null where none is at hand
    LineWindow pageLines = {};     // the page's listing lines written out; the rest empty
};

// Hands the output's bytes to `put`, in one piece or several; an error when
// it cannot be made (nothing was handed then).
using OutputWriter = Status (*)(const OutputRequest& request, const ByteSink& put);

struct OutputRow {
    OutputKind kind;
    std::string_view flag;       // listavo-cli --flag; the window's and site's name for it
    std::string_view extension;  // of the file written
    std::string_view mime;
    bool needsFont;     // draws with the web font, from beside it unless it carries it inside
    bool text;          // UTF-8 text, which a clipboard takes as text
    bool printed;       // the converter prints it unless -o names a place
    std::string_view help;       // listavo-cli --help
    // The windows' Copy command (an ampersand marks its mnemonic) and what
    // the status line says once it has copied; empty: not offered as one.
    std::string_view copyCaption;
    std::string_view copiedAs;
    OutputWriter writer;
};

Status WritePage(const OutputRequest& r, const ByteSink& put);
Status WriteSnippet(const OutputRequest& r, const ByteSink& put);
Status WriteListing(const OutputRequest& r, const ByteSink& put);
Status WriteBBCode(const OutputRequest& r, const ByteSink& put);
Status WriteMarkdown(const OutputRequest& r, const ByteSink& put);
Status WriteText(const OutputRequest& r, const ByteSink& put);
Status WritePng(const OutputRequest& r, const ByteSink& put);
Status WriteSvg(const OutputRequest& r, const ByteSink& put);

inline constexpr std::array<OutputRow, 8> kOutputTable = {{
    {OutputKind::Page, "page", ".html", "text/html", true, true, false, "write NAME.html: the page (the default)", "", "",
     WritePage},
    {OutputKind::Snippet, "snippet", ".snippet.html", "text/html", true, true, false,
     "write NAME.snippet.html: the listing as one block to paste into another page, its styles scoped to itself",
     "Copy as &HTML snippet", "as an HTML snippet", WriteSnippet},
    {OutputKind::Listing, "listing", ".txt", "text/plain", false, true, true,
     "print the listing as UTF-8 text instead of a page", "", "", WriteListing},
    {OutputKind::BBCode, "bbcode", ".bbcode.txt", "text/plain", false, true, true,
     "print the listing for a forum: colours as [color] tags, graphics as Unicode characters, control codes as "
     "{names}",
     "Copy for &forum (BBCode)", "for a forum (BBCode)", WriteBBCode},
    {OutputKind::Markdown, "markdown", ".md", "text/markdown", false, true, true,
     "print the listing as a Markdown code block of Unicode characters, control codes as {names}",
     "Copy as &Markdown", "as Markdown", WriteMarkdown},
    {OutputKind::Text, "text", ".txt", "text/plain", false, true, true,
     "print each program as a plain-text listing (with -o: NAME.txt); tokenizing it again gives the same bytes",
     "&Copy listing as text", "as text", WriteText},
    {OutputKind::Png, "png", ".png", "image/png", false, false, false,
     "write NAME.png: the listing in the machine's pixels, 40 columns when lines break", "Copy &picture",
     "as a picture", WritePng},
    {OutputKind::Svg, "svg", ".svg", "image/svg+xml", false, true, false,
     "write NAME.svg: the listing in the machine's pixels, 40 columns when lines break", "", "", WriteSvg},
}};

// The row of `kind` (every kind has one: outputs.cpp checks the table).
const OutputRow& OutputFor(OutputKind kind);

// The row whose flag is `flag`; null for none.
const OutputRow* FindOutput(std::string_view flag);

// The output whole, for the callers that keep it (clipboards, the browser).
struct OutputBytes {
    Status status = Status::Success();
    std::string bytes;
};
OutputBytes MakeOutput(OutputKind kind, const OutputRequest& request);

}  // namespace listavo
