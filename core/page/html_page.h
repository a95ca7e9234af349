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

// C0 control characters and DEL replaced by U+FFFD: a file name may hold
// them, and in a page they would end lines or vanish.
std::string ReplaceControlCharacters(std::string_view text);

// `text` as HTML text: valid UTF-8 (bad bytes become U+FFFD) with & < > " escaped.
std::string EscapeHTMLText(std::string_view text);

}  // namespace listavo
