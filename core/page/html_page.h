#pragma once
// Builds the text of the HTML 4.01 page for a listing. Pure: no files, no state.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.h"
#include "listing/listing.h"
#include "options.h"

namespace listavo {

using PageLines = std::vector<std::string>;

// The program offered for download with its page (Options::withProgram): the
// page links NAME.prg and NAME.txt beside it, or with singleFile carries both.
struct ProgramDownload {
    std::string_view baseName;          // NAME, as the files beside the page are named
    std::span<const std::uint8_t> prg;  // the program file's bytes
    std::string_view text;              // its text form
};

// Reads links, lowerCase, lineBreak, syntaxHighlighting, indented, lineSpacing
// and singleFile of `options`; Format reaches the page through the listing,
// DblSize through scale. With singleFile on, `webFont` (the WOFF the page would
// otherwise load from beside it) goes into the page as the first font source;
// the caller hands it in, so the core stays free of the embedded files. An
// empty `webFont` leaves the page as it is without singleFile. `checksums`,
// one per listing line, stand in a column titled with options.checksum's kind.
PageLines BuildHTMLPage(const Listing& listing, std::string_view programName, const Options& options,
                        int numberWidth, int scale, std::span<const std::uint8_t> webFont = {},
                        const ProgramDownload* download = nullptr, std::span<const std::string> checksums = {});

// The same page as the bytes of its file: every line followed by CR LF, no
// byte-order mark. Built in one buffer, for writing.
std::string BuildHTMLPageText(const Listing& listing, std::string_view programName, const Options& options,
                              int numberWidth, int scale, std::span<const std::uint8_t> webFont = {},
                              const ProgramDownload* download = nullptr, std::span<const std::string> checksums = {});

// The listing lines a page writes out: each line outside is an empty line
// of the page, so that the page has as many lines as ever. For a reader that
// wants a few lines of a long page at once (a preview converting the lines
// in sight first). All of them by default.
struct LineWindow {
    std::size_t first = 0;
    std::size_t count = static_cast<std::size_t>(-1);
    bool Holds(std::size_t i) const { return i >= first && i - first < count; }
};

// The same bytes handed to `out` in pieces as they are made, for writing a
// page without holding all of it; with a `window`, only its lines.
void StreamHTMLPageText(const ByteSink& out, const Listing& listing, std::string_view programName,
                        const Options& options, int numberWidth, int scale, std::span<const std::uint8_t> webFont = {},
                        const ProgramDownload* download = nullptr, std::span<const std::string> checksums = {},
                        LineWindow window = {});

// The line under the credit line that offers the program and its text.
std::string DownloadLine(const ProgramDownload& download, bool inside);

// The attributes of a link to the download `file` (UTF-8): its name beside the
// page, or with `inside` the bytes as a data: URI of `type`.
std::string DownloadLinkAttributes(std::string_view file, std::string_view type, std::span<const std::uint8_t> bytes,
                                   bool inside);

// The program's and its text's links, as DownloadLinkAttributes makes them,
// and the files' names as HTML text.
struct DownloadLinks {
    std::string prg, txt;
    std::string prgName, txtName;
};
DownloadLinks ProgramDownloadLinks(const ProgramDownload& download, bool inside);

// The lines as a page file holds them: each followed by CR LF, no byte-order
// mark. Here rather than beside the file writer, so that a build without files
// (the browser's) still joins pages.
std::string JoinPageLines(const PageLines& lines);

// `bytes` in base64 (RFC 4648, with padding, no line breaks).
std::string Base64(std::span<const std::uint8_t> bytes);

// The part every page we write shares, from the document type to the end of
// the "pre" rule of the style sheet; `title` is HTML text already.
PageLines PageHead(std::string_view title, const Options& options, int numberWidth, int scale);

// Who made the page, as the credit line names them. An empty address leaves
// its name as plain text: a link to nowhere is worse than none.
struct Credits {
    std::string_view toolName, toolUrl;
    std::string_view authorName, authorMail;  // authorName is HTML text
    std::string_view fontName, fontUrl, fontSite;
};

// The addresses this build was configured with.
Credits ProductCredits();

// The style rules of the listing's links and colours, each on one line and
// each starting with the "pre" selector it applies to.
std::vector<std::string> ListingStyleRules(const Options& options);

// The listing as the page's body shows it: one <pre> element a line, each
// followed by CR LF. `idPrefix` starts every line's id and every link to one.
std::string ListingLinesText(const Listing& listing, const Options& options, std::string_view idPrefix);

// The line under the heading that names the tool and the font.
std::string CreditLine(const Credits& credits = ProductCredits());

// C0 control characters and DEL replaced by U+FFFD: a file name may hold
// them, and in a page they would end lines or vanish.
std::string ReplaceControlCharacters(std::string_view text);

// `text` as HTML text: valid UTF-8 (bad bytes become U+FFFD) with & < > " escaped.
std::string EscapeHTMLText(std::string_view text);

// The listing's type on the page, in CSS pixels: the font size and the height
// of one row (the preview draws its rows exactly as tall).
int PageFontPixels(int scale);
int PageRowPixels(int scale, bool lineSpacing);
// How far wrapped rows of a line start right of its number: past the number and one blank.
int HangingIndentPixels(int scale, int numberWidth);

}  // namespace listavo
