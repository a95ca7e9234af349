#pragma once
// Builds the text of the HTML 4.01 page for a listing. Pure: no files, no state.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing.h"
#include "options.h"

namespace listavo {

using PageLines = std::vector<std::string>;

// Reads links, lowerCase, lineBreak, syntaxHighlighting, indented, lineSpacing
// and singleFile of `options`; Format reaches the page through the listing,
// DblSize through scale. With singleFile on, `webFont` (the WOFF the page would
// otherwise load from beside it) goes into the page as the first font source;
// the caller hands it in, so the core stays free of the embedded files. An
// empty `webFont` leaves the page as it is without singleFile.
PageLines BuildHTMLPage(const Listing& listing, std::string_view programName, const Options& options,
                        int numberWidth, int scale, std::span<const std::uint8_t> webFont = {});

// The same page as the bytes of its file: every line followed by CR LF, no
// byte-order mark. Built in one buffer, for writing.
std::string BuildHTMLPageText(const Listing& listing, std::string_view programName, const Options& options,
                              int numberWidth, int scale, std::span<const std::uint8_t> webFont = {});

// The lines as a page file holds them: each followed by CR LF, no byte-order
// mark. Here rather than beside the file writer, so that a build without files
// (the browser's) still joins pages.
std::string JoinPageLines(const PageLines& lines);

// `bytes` in base64 (RFC 4648, with padding, no line breaks).
std::string Base64(std::span<const std::uint8_t> bytes);

// The part every page we write shares, from the document type to the end of
// the "pre" rule of the style sheet; `title` is HTML text already.
PageLines PageHead(std::string_view title, const Options& options, int numberWidth, int scale);

// The line under the heading that names the tool and the font.
std::string CreditLine();

// C0 control characters and DEL replaced by U+FFFD: a file name may hold
// them, and in a page they would end lines or vanish.
std::string ReplaceControlCharacters(std::string_view text);

// `text` as HTML text: valid UTF-8 (bad bytes become U+FFFD) with & < > " escaped.
std::string EscapeHTMLText(std::string_view text);

// The listing's type on the page, in CSS pixels: the font size and the height
// of one row (the preview draws its rows exactly as tall).
int PageFontPixels(int scale);
int PageRowPixels(int scale, bool lineSpacing);

}  // namespace listavo
