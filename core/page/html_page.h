#pragma once
// Builds the text of the HTML 4.01 page for a listing. Pure: no files, no state.

#include <string>
#include <string_view>
#include <vector>

#include "listing/listing.h"
#include "options.h"

namespace listavo {

using PageLines = std::vector<std::string>;

// Reads links, lowerCase, lineBreak, syntaxHighlighting, indented and lineSpacing
// of `options`; Format reaches the page through the listing, DblSize through scale.
PageLines BuildHTMLPage(const Listing& listing, std::string_view programName, const Options& options,
                        int numberWidth, int scale);

// The same page as the bytes of its file: every line followed by CR LF, no
// byte-order mark. Built in one buffer, for writing.
std::string BuildHTMLPageText(const Listing& listing, std::string_view programName, const Options& options,
                              int numberWidth, int scale);

// The part every page we write shares, from the document type to the end of
// the "pre" rule of the style sheet; `title` is HTML text already.
PageLines PageHead(std::string_view title, const Options& options, int numberWidth, int scale);

// The line under the heading that names the tool and the font.
std::string CreditLine();

// `text` as HTML text: valid UTF-8 (bad bytes become U+FFFD) with & < > " escaped.
std::string EscapeHTMLText(std::string_view text);

}  // namespace listavo
